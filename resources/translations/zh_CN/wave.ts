<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>qxWaveFormJWA</name>
    <message>
        <source>Setting</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Sampling Number</source>
        <translation>采样数</translation>
    </message>
    <message>
        <source>Decimation Interval</source>
        <translation>采样间隔</translation>
    </message>
    <message>
        <source>Sensor</source>
        <translation>传感器</translation>
    </message>
    <message>
        <source>X</source>
        <translation>X</translation>
    </message>
    <message>
        <source>Y(Lv)</source>
        <translation>Y(Lv)</translation>
    </message>
    <message>
        <source>Z</source>
        <translation>Z</translation>
    </message>
    <message>
        <source>Set Waveform sampling conditions according 
to Sync Mode</source>
        <translation>请注意采样参数设置与屏幕的频率关系</translation>
    </message>
    <message>
        <source>Will Read first!</source>
        <translation>读取数据！</translation>
    </message>
    <message>
        <source>Auto SWD</source>
        <translation>自动波形采集</translation>
    </message>
    <message>
        <source>Manual SWD</source>
        <translation>手动波形采集</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>过滤器</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>正常速度</translation>
    </message>
    <message>
        <source>Continuous</source>
        <translation>连续测量</translation>
    </message>
    <message>
        <source>Measure</source>
        <translation>测量</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>导出</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>结果</translation>
    </message>
    <message>
        <source>Flicker(Max)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>dB</source>
        <translation>dB</translation>
    </message>
    <message>
        <source>Detected Freq.</source>
        <translation>检测频率</translation>
    </message>
    <message>
        <source>Hz</source>
        <translation>Hz</translation>
    </message>
    <message>
        <source>Max.</source>
        <translation>最大</translation>
    </message>
    <message>
        <source>Min.</source>
        <translation>最小</translation>
    </message>
    <message>
        <source>Ave.</source>
        <translation>平均</translation>
    </message>
    <message>
        <source>Serial port is not opened!</source>
        <translation>设备未连接！</translation>
    </message>
    <message>
        <source>Over range,decimation interval range is 1-100!</source>
        <translation>超出范围，采样间隔范围为1-100！</translation>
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
        <source>The file already exists,please rename this file!</source>
        <translation>文件已存在，请重新命名！</translation>
    </message>
    <message>
        <source>The file could not be written!</source>
        <translation>文件无法写入！</translation>
    </message>
    <message>
        <source>Export datas successfully!</source>
        <translation>数据导出成功！</translation>
    </message>
    <message>
        <source>At least one curve must be checked to show!</source>
        <translation>至少需要选择一条曲线显示！</translation>
    </message>
    <message>
        <source>Sampling measure is failed!</source>
        <translation>采样测量失败！</translation>
    </message>
    <message>
        <source>Received measure datas format is error!</source>
        <translation>接收的测量数据格式错误！</translation>
    </message>
    <message>
        <source>Set display mode failed!</source>
        <translation>设置显示模式失败！</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
</context>
<context>
    <name>qxWaveForm</name>
    <message>
        <source>Setting</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Sampling Number</source>
        <translation>采样数</translation>
    </message>
    <message>
        <source>Decimation Interval</source>
        <translation>采样间隔</translation>
    </message>
    <message>
        <source>Set Waveform sampling conditions according 
to Sync Mode</source>
        <translation>请注意采样参数设置与屏幕的频率关系</translation>
    </message>
    <message>
        <source>Will Read first!</source>
        <translation>读取数据！</translation>
    </message>
    <message>
        <source>Auto SWD</source>
        <translation>自动波形采集</translation>
    </message>
    <message>
        <source>Manual SWD</source>
        <translation>手动波形采集</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>过滤器</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>正常速度</translation>
    </message>
    <message>
        <source>Measure</source>
        <translation>测量</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>导出</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>结果</translation>
    </message>
    <message>
        <source>Flicker(Max)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>dB</source>
        <translation>dB</translation>
    </message>
    <message>
        <source>Detected Freq.</source>
        <translation>检测频率</translation>
    </message>
    <message>
        <source>Hz</source>
        <translation>Hz</translation>
    </message>
    <message>
        <source>Max.</source>
        <translation>最大</translation>
    </message>
    <message>
        <source>Min.</source>
        <translation>最小</translation>
    </message>
    <message>
        <source>Ave.</source>
        <translation>平均</translation>
    </message>
    <message>
        <source>Serial port is not opened!</source>
        <translation>设备未连接！</translation>
    </message>
    <message>
        <source>Over range,decimation interval range is 1-100!</source>
        <translation>超出范围，采样间隔范围为1-100！</translation>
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
        <source>The file already exists,please rename this file!</source>
        <translation>文件已存在，请重新命名！</translation>
    </message>
    <message>
        <source>The file could not be written!</source>
        <translation>文件无法写入！</translation>
    </message>
</context>
</TS>
