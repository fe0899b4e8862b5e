<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>MainWindow</name>
    <message>
        <source>Setting</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>inch</source>
        <translation>inch</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Save As</translation>
    </message>
    <message>
        <source>KTD files (*.ktd)</source>
        <translation>KTD files (*.ktd)</translation>
    </message>
    <message>
        <source>Cannot save the file since the pattern is larger than the cutting area of Morvanta machine. Please reduce the characters or the font size.</source>
        <translation>Cannot save the file since the pattern is larger than the cutting area of Morvanta machine. Please reduce the characters or the font size.</translation>
    </message>
</context>
<context>
    <name>PreviewDialog</name>
    <message>
        <source>Preview</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>inch</source>
        <translation>inch</translation>
    </message>
    <message>
        <source>Cannot save the file since the pattern is larger than
the cutting area of Morvanta machine.</source>
        <translation>Cannot save the file since the pattern is larger than the cutting area of Morvanta machine.</translation>
    </message>
</context>
</TS>
