<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>qxHorseShoe</name>
    <message>
        <source>%1</source>
        <translation>%1</translation>
    </message>
</context>
<context>
    <name>qxHorseShoeClass</name>
    <message>
        <source>Horse Shoe</source>
        <translation>色度图</translation>
    </message>
</context>
<context>
    <name>qxShowRGB</name>
    <message>
        <source>qxShowRGB</source>
        <translation>qxShowRGB</translation>
    </message>
</context>
</TS>
