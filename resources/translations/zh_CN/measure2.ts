<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>qxFlickerSet</name>
    <message>
        <source>The number of cycles should be greater than 2!</source>
        <translation>循环次数应大于2！</translation>
    </message>
    <message>
        <source>Synchronous measurement: open serial port failed!</source>
        <translation>同步测量：打开串口失败！</translation>
    </message>
    <message>
        <source>Synchronous measurement: serial port lost!</source>
        <translation>同步测量：串口已断开！</translation>
    </message>
    <message>
        <source>Synchronous measurement ended with %1 of %2 results.</source>
        <translation>同步测量结束，共得到 %1 / %2 个结果。</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Delete Row</source>
        <translation>删除行</translation>
    </message>
    <message>
        <source>Are you sure to delete data of this line?</source>
        <translation>确定删除该行数据吗？</translation>
    </message>
    <message>
        <source>Save File</source>
        <translation>保存文件</translation>
    </message>
    <message>
        <source>file (*.csv)</source>
        <translation>文件 (*.csv)</translation>
    </message>
    <message>
        <source>Save successfully!</source>
        <translation>保存成功！</translation>
    </message>
    <message>
        <source>Save failed!</source>
        <translation>保存失败！</translation>
    </message>
</context>
</TS>
