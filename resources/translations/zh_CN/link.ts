<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>qxMessageDlg</name>
    <message>
        <location filename="../../../link/qxMessageDlg.ui" line="14"/>
        <source>qxMessageDlg</source>
        <translation>消息</translation>
    </message>
    <message>
        <location filename="../../../link/qxMessageDlg.ui" line="143"/>
        <source>OK</source>
        <translation>确认</translation>
    </message>
    <message>
        <location filename="../../../link/qxMessageDlg.ui" line="181"/>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>qxMeasure</name>
    <message>
        <source>The probe is busy!</source>
        <translation>探头正忙！</translation>
    </message>
</context>
<context>
    <name>qxFlickerSet</name>
    <message>
        <source>The probe is busy!</source>
        <translation>探头正忙！</translation>
    </message>
    <message>
        <source>The probe does not answer!</source>
        <translation>探头无应答！</translation>
    </message>
</context>
<context>
    <name>qxTintaro</name>
    <message>
        <source>The probe does not answer!</source>
        <translation>探头无应答！</translation>
    </message>
</context>
</TS>
