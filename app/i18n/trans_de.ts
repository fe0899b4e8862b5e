<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AboutDialog</name>
    <message>
        <source>About Morvanta Type Converter</source>
        <translation>Über Morvanta Type Converter</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Please enter character(s).</source>
        <translation>Bitte Zeichen eingeben.</translation>
    </message>
    <message>
        <source>Setting</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>Schriftart</translation>
    </message>
    <message>
        <source>Font style</source>
        <translation>Schriftschnitt</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Character Spacing</source>
        <translation>Zeichenabstand</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>inch</source>
        <translation>Zoll</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Speichern unter</translation>
    </message>
    <message>
        <source>KTD files (*.ktd)</source>
        <translation>KTD-Dateien (*.ktd)</translation>
    </message>
    <message>
        <source>Failed to save KTD file.</source>
        <translation>Die KTD-Datei konnte nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>The file name contains invalid characters.</source>
        <translation>Der Dateiname enthält ungültige Zeichen.</translation>
    </message>
    <message>
        <source>Cannot save the file since the pattern is larger than the cutting area of Morvanta machine. Please reduce the characters or the font size.</source>
        <translation>Die Datei kann nicht gespeichert werden, da das Muster größer als der Schneidebereich der Morvanta-Maschine ist. Bitte verringern Sie die Anzahl der Zeichen oder die Schriftgröße.</translation>
    </message>
</context>
<context>
    <name>PreviewDialog</name>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>inch</source>
        <translation>Zoll</translation>
    </message>
    <message>
        <source>Cannot save the file since the pattern is larger than
the cutting area of Morvanta machine.</source>
        <translation>Die Datei kann nicht gespeichert werden, da das Muster größer
als der Schneidebereich der Morvanta-Maschine ist.</translation>
    </message>
</context>
</TS>
