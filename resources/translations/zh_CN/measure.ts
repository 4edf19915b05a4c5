<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>qxFlickerSet</name>
    <message>
        <source>Set display mode failed!</source>
        <translation>设置显示模式失败！</translation>
    </message>
    <message>
        <source>Serial port is not opened!</source>
        <translation>串口未打开！</translation>
    </message>
    <message>
        <source>Configure a single serial port!</source>
        <translation>请配置为单串口！</translation>
    </message>
    <message>
        <source>Format error!</source>
        <translation>格式错误！</translation>
    </message>
    <message>
        <source>Mes failed!</source>
        <translation>测量失败！</translation>
    </message>
    <message>
        <source>Mes JTA flicker failed!</source>
        <translation>JEITA闪烁测量失败！</translation>
    </message>
    <message>
        <source>Command execution error time out!</source>
        <translation>命令执行错误，超时！</translation>
    </message>
    <message>
        <source>Measurement time out!</source>
        <translation>测量超时！</translation>
    </message>
    <message>
        <source>Zero calibration in progress...</source>
        <translation>正在零校准...</translation>
    </message>
    <message>
        <source>Zero calibration succeed!</source>
        <translation>零校准成功！</translation>
    </message>
    <message>
        <source>Zero calibration failed!</source>
        <translation>零校准失败！</translation>
    </message>
    <message>
        <source>Read memory channel failed!</source>
        <translation>读取存储通道失败！</translation>
    </message>
    <message>
        <source>Read memory channel name failed!</source>
        <translation>读取存储通道名称失败！</translation>
    </message>
    <message>
        <source>Read Tag failed!</source>
        <translation>读取标签失败！</translation>
    </message>
    <message>
        <source>Read Device Model failed!</source>
        <translation>读取设备型号失败！</translation>
    </message>
    <message>
        <source>Set memory channel failed!</source>
        <translation>设置存储通道失败！</translation>
    </message>
    <message>
        <source>Sync Mode</source>
        <translation>同步模式</translation>
    </message>
    <message>
        <source>Measure Speed</source>
        <translation>测量速度</translation>
    </message>
    <message>
        <source>Averaging Times</source>
        <translation>平均次数</translation>
    </message>
    <message>
        <source>Integration Time</source>
        <translation>积分时间</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>日期</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>ErrCode</source>
        <translation>错误码</translation>
    </message>
    <message>
        <source>Clear Data, Confirm?</source>
        <translation>确认清除数据？</translation>
    </message>
</context>
<context>
    <name>qxFlickerSetClass</name>
    <message>
        <source>Channel</source>
        <translation>通道</translation>
    </message>
    <message>
        <source>Memory CH:</source>
        <translation>存储通道：</translation>
    </message>
    <message>
        <source>Memory CH Name:</source>
        <translation>存储通道名称：</translation>
    </message>
    <message>
        <source>RPR Tag:</source>
        <translation>RPR标签：</translation>
    </message>
    <message>
        <source>Device Model:</source>
        <translation>设备型号：</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>读取</translation>
    </message>
    <message>
        <source>Measure Spec.</source>
        <translation>测量方式</translation>
    </message>
    <message>
        <source>Single</source>
        <translation>单次</translation>
    </message>
    <message>
        <source>Cont.</source>
        <translation>连续</translation>
    </message>
    <message>
        <source>Count:</source>
        <translation>次数：</translation>
    </message>
    <message>
        <source>Interval:</source>
        <translation>间隔：</translation>
    </message>
    <message>
        <source>Start Delay:</source>
        <translation>启动延时：</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>普通</translation>
    </message>
    <message>
        <source>Fast</source>
        <translation>快速</translation>
    </message>
    <message>
        <source>Measure</source>
        <translation>测量</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>0 Cal</source>
        <translation>零校准</translation>
    </message>
    <message>
        <source>Clear Data</source>
        <translation>清除数据</translation>
    </message>
    <message>
        <source>Save As...</source>
        <translation>另存为...</translation>
    </message>
    <message>
        <source>Current Data </source>
        <translation>当前数据</translation>
    </message>
    <message>
        <source>Current FMA</source>
        <translation>当前FMA</translation>
    </message>
    <message>
        <source>ErrCode</source>
        <translation>错误码</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>日期</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>Sync Mode</source>
        <translation>同步模式</translation>
    </message>
    <message>
        <source>Measure Speed</source>
        <translation>测量速度</translation>
    </message>
    <message>
        <source>Averaging Times</source>
        <translation>平均次数</translation>
    </message>
    <message>
        <source>Integration Time</source>
        <translation>积分时间</translation>
    </message>
</context>
<context>
    <name>qxHorseShoeClass</name>
    <message>
        <source>Horse Shoe</source>
        <translation>色度图</translation>
    </message>
</context>
</TS>
