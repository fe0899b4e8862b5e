<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="nl_NL">
<context>
    <name>AboutDialog</name>
    <message>
        <source>About Morvanta Type Converter</source>
        <translation>Over Morvanta Type Converter</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Please enter character(s).</source>
        <translation>Voer een of meer tekens in.</translation>
    </message>
    <message>
        <source>Setting</source>
        <translation>Instellingen</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>Lettertype</translation>
    </message>
    <message>
        <source>Font style</source>
        <translation>Letterstijl</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Grootte</translation>
    </message>
    <message>
        <source>Character Spacing</source>
        <translation>Tekenafstand</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Voorbeeld</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Opslaan</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Opslaan als</translation>
    </message>
    <message>
        <source>KTD files (*.ktd)</source>
        <translation>KTD-bestanden (*.ktd)</translation>
    </message>
    <message>
        <source>Failed to save KTD file.</source>
        <translation>Het KTD-bestand kan niet worden opgeslagen.</translation>
    </message>
    <message>
        <source>The file name contains invalid characters.</source>
        <translation>De bestandsnaam bevat ongeldige tekens.</translation>
    </message>
    <message>
        <source>Cannot save the file since the pattern is larger than the cutting area of Morvanta machine. Please reduce the characters or the font size.</source>
        <translation>Het bestand kan niet worden opgeslagen, omdat het patroon groter is dan het snijgebied van de Morvanta-machine. Verminder het aantal tekens of de tekengrootte.</translation>
    </message>
</context>
<context>
    <name>PreviewDialog</name>
    <message>
        <source>Preview</source>
        <translation>Voorbeeld</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Sluiten</translation>
    </message>
    <message>
        <source>Cannot save the file since the pattern is larger than
the cutting area of Morvanta machine.</source>
        <translation>Het bestand kan niet worden opgeslagen, omdat het patroon groter is
dan het snijgebied van de Morvanta-machine.</translation>
    </message>
</context>
</TS>
