<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>qxFlickerSet</name>
    <message>
        <source>White point %1, %2 in setting.ini is not inside the spectral locus; %3, %3 is used.</source>
        <translation>setting.ini 中的白点 %1, %2 不在光谱轨迹内；改用 %3, %3。</translation>
    </message>
    <message>
        <source>Measurement failed: %1</source>
        <translation>测量失败：%1</translation>
    </message>
</context>
</TS>
