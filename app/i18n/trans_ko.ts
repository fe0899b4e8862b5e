<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko_KR">
<context>
    <name>AboutDialog</name>
    <message>
        <source>About Morvanta Type Converter</source>
        <translation>Morvanta Type Converter 정보</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Please enter character(s).</source>
        <translation>문자를 입력하십시오.</translation>
    </message>
    <message>
        <source>Setting</source>
        <translation>설정</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>글꼴</translation>
    </message>
    <message>
        <source>Font style</source>
        <translation>글꼴 스타일</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>크기</translation>
    </message>
    <message>
        <source>Character Spacing</source>
        <translation>문자 간격</translation>
    </message>
    <message>
        <source>inch</source>
        <translation>인치</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>미리 보기</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>저장</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>다른 이름으로 저장</translation>
    </message>
    <message>
        <source>KTD files (*.ktd)</source>
        <translation>KTD 파일 (*.ktd)</translation>
    </message>
    <message>
        <source>Failed to save KTD file.</source>
        <translation>KTD 파일을 저장하지 못했습니다.</translation>
    </message>
    <message>
        <source>The file name contains invalid characters.</source>
        <translation>파일 이름에 잘못된 문자가 있습니다.</translation>
    </message>
    <message>
        <source>Cannot save the file since the pattern is larger than the cutting area of Morvanta machine. Please reduce the characters or the font size.</source>
        <translation>패턴이 Morvanta 기기의 커팅 영역보다 커서 파일을 저장할 수 없습니다. 문자 수나 글꼴 크기를 줄이십시오.</translation>
    </message>
</context>
<context>
    <name>PreviewDialog</name>
    <message>
        <source>Preview</source>
        <translation>미리 보기</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>닫기</translation>
    </message>
    <message>
        <source>inch</source>
        <translation>인치</translation>
    </message>
    <message>
        <source>Cannot save the file since the pattern is larger than
the cutting area of Morvanta machine.</source>
        <translation>패턴이 Morvanta 기기의 커팅 영역보다 커서
파일을 저장할 수 없습니다.</translation>
    </message>
</context>
</TS>
