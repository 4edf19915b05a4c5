<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>qxPublicConfig</name>
    <message>
        <source>Is getting data...</source>
        <translation>等待设备回复...</translation>
    </message>
    <message>
        <source>Command execution error time out!</source>
        <translation>命令执行超时！</translation>
    </message>
</context>
<context>
    <name>qxPublicConfigClass</name>
    <message>
        <source>Auto</source>
        <translation>自动</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清空日志</translation>
    </message>
    <message>
        <source>Fast</source>
        <translation>快速</translation>
    </message>
    <message>
        <source>File Name</source>
        <translation>新建文件</translation>
    </message>
    <message>
        <source>Memory CH:</source>
        <translation>通道号：</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存文件</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>选择</translation>
    </message>
    <message>
        <source>Slow</source>
        <translation>慢速</translation>
    </message>
    <message>
        <source>Sync.Mode</source>
        <translation>同步模式</translation>
    </message>
</context>
</TS>
