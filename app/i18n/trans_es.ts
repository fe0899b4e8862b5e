<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>AboutDialog</name>
    <message>
        <source>About Morvanta Type Converter</source>
        <translation>Acerca de Morvanta Type Converter</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Please enter character(s).</source>
        <translation>Introduzca uno o varios caracteres.</translation>
    </message>
    <message>
        <source>Setting</source>
        <translation>Configuración</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>Fuente</translation>
    </message>
    <message>
        <source>Font style</source>
        <translation>Estilo de fuente</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
    <message>
        <source>Character Spacing</source>
        <translation>Espaciado entre caracteres</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>inch</source>
        <translation>pulgadas</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vista previa</translation>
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
        <translation>Archivos KTD (*.ktd)</translation>
    </message>
    <message>
        <source>Failed to save KTD file.</source>
        <translation>No se pudo guardar el archivo KTD.</translation>
    </message>
    <message>
        <source>The file name contains invalid characters.</source>
        <translation>El nombre del archivo contiene caracteres no válidos.</translation>
    </message>
    <message>
        <source>Cannot save the file since the pattern is larger than the cutting area of Morvanta machine. Please reduce the characters or the font size.</source>
        <translation>No se puede guardar el archivo porque el patrón es más grande que el área de corte de la máquina Morvanta. Reduzca los caracteres o el tamaño de la fuente.</translation>
    </message>
</context>
<context>
    <name>PreviewDialog</name>
    <message>
        <source>Preview</source>
        <translation>Vista previa</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>inch</source>
        <translation>pulgadas</translation>
    </message>
    <message>
        <source>Cannot save the file since the pattern is larger than
the cutting area of Morvanta machine.</source>
        <translation>No se puede guardar el archivo porque el patrón es más grande
que el área de corte de la máquina Morvanta.</translation>
    </message>
</context>
</TS>
