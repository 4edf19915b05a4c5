<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>qxSerialPortSetting</name>
    <message>
        <source>qxSerialPortSetting</source>
        <translation>串口设置</translation>
    </message>
    <message>
        <source>Config</source>
        <translation>配置</translation>
    </message>
    <message>
        <source>Port setting</source>
        <translation>串口号</translation>
    </message>
    <message>
        <source>Baudrate</source>
        <translation>波特率</translation>
    </message>
    <message>
        <source>Data bits</source>
        <translation>数据位</translation>
    </message>
    <message>
        <source>Parity</source>
        <translation>奇偶校验</translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Even</source>
        <translation>偶校验</translation>
    </message>
    <message>
        <source>Odd</source>
        <translation>奇校验</translation>
    </message>
    <message>
        <source>Stop bits</source>
        <translation>停止位</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存配置</translation>
    </message>
    <message>
        <source>Mes</source>
        <translation>操作</translation>
    </message>
    <message>
        <source>Open Port</source>
        <translation>打开串口</translation>
    </message>
    <message>
        <source>Close Port</source>
        <translation>关闭串口</translation>
    </message>
    <message>
        <source>Save failed: %1 could not be written (%2)!</source>
        <translation>保存失败：无法写入 %1（%2）！</translation>
    </message>
</context>
</TS>
