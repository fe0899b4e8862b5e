<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_PT">
<context>
    <name>AboutDialog</name>
    <message>
        <source>About Morvanta Type Converter</source>
        <translation>Acerca do Morvanta Type Converter</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Please enter character(s).</source>
        <translation>Introduza um ou mais caracteres.</translation>
    </message>
    <message>
        <source>Setting</source>
        <translation>Definições</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>Tipo de letra</translation>
    </message>
    <message>
        <source>Font style</source>
        <translation>Estilo do tipo de letra</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamanho</translation>
    </message>
    <message>
        <source>Character Spacing</source>
        <translation>Espaçamento entre caracteres</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>inch</source>
        <translation>polegadas</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Pré-visualizar</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Guardar como</translation>
    </message>
    <message>
        <source>KTD files (*.ktd)</source>
        <translation>Ficheiros KTD (*.ktd)</translation>
    </message>
    <message>
        <source>Failed to save KTD file.</source>
        <translation>Não foi possível guardar o ficheiro KTD.</translation>
    </message>
    <message>
        <source>The file name contains invalid characters.</source>
        <translation>O nome do ficheiro contém caracteres inválidos.</translation>
    </message>
    <message>
        <source>Cannot save the file since the pattern is larger than the cutting area of Morvanta machine. Please reduce the characters or the font size.</source>
        <translation>Não é possível guardar o ficheiro porque o padrão é maior do que a área de corte da máquina Morvanta. Reduza os caracteres ou o tamanho do tipo de letra.</translation>
    </message>
</context>
<context>
    <name>PreviewDialog</name>
    <message>
        <source>Preview</source>
        <translation>Pré-visualizar</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fechar</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>inch</source>
        <translation>polegadas</translation>
    </message>
    <message>
        <source>Cannot save the file since the pattern is larger than
the cutting area of Morvanta machine.</source>
        <translation>Não é possível guardar o ficheiro porque o padrão é maior
do que a área de corte da máquina Morvanta.</translation>
    </message>
</context>
</TS>
