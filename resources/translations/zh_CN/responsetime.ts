<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>qxWaveResponseTime</name>
    <message>
        <source>Setting</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Show Picture</source>
        <translation>显示图片</translation>
    </message>
    <message>
        <source>Sampling Number</source>
        <translation>采样点数</translation>
    </message>
    <message>
        <source>Decimation Interval</source>
        <translation>抽样间隔</translation>
    </message>
    <message>
        <source>Auto Capture Wave</source>
        <translation>自动捕获波形</translation>
    </message>
    <message>
        <source>Screen Freq[Hz]</source>
        <translation>屏幕频率[Hz]</translation>
    </message>
    <message>
        <source>Measure Delay[ms]</source>
        <translation>测量延时[ms]</translation>
    </message>
    <message>
        <source>Start Threshold</source>
        <translation>起始阈值</translation>
    </message>
    <message>
        <source>End Threshold</source>
        <translation>结束阈值</translation>
    </message>
    <message>
        <source>GrayL1</source>
        <translation>灰阶1</translation>
    </message>
    <message>
        <source>GrayL2</source>
        <translation>灰阶2</translation>
    </message>
    <message>
        <source>GrayL3</source>
        <translation>灰阶3</translation>
    </message>
    <message>
        <source>Interval[ms]</source>
        <translation>间隔[ms]</translation>
    </message>
    <message>
        <source>Double-click</source>
        <translation>双击</translation>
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
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>缩放</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>移动</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>复位</translation>
    </message>
    <message>
        <source>Reanalysis</source>
        <translation>重新分析</translation>
    </message>
    <message>
        <source>Serial port is not opened!</source>
        <translation>设备未连接！</translation>
    </message>
    <message>
        <source>Set display mode failed!</source>
        <translation>设置显示模式失败！</translation>
    </message>
    <message>
        <source>Failed to measure waveform!</source>
        <translation>波形测量失败！</translation>
    </message>
    <message>
        <source>Received measure datas format is error!</source>
        <translation>接收的测量数据格式错误！</translation>
    </message>
    <message>
        <source>Sampling Number is too low!</source>
        <translation>采样点数太少！</translation>
    </message>
    <message>
        <source>Show wave successfully!</source>
        <translation>显示波形成功！</translation>
    </message>
    <message>
        <source>The start threshold range is 0 to 50!</source>
        <translation>起始阈值范围为0到50！</translation>
    </message>
    <message>
        <source>The end threshold range is 50 to 100!</source>
        <translation>结束阈值范围为50到100！</translation>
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
        <source>Export datas successfully!</source>
        <translation>导出数据成功！</translation>
    </message>
    <message>
        <source>Export datas failed: %1</source>
        <translation>导出数据失败：%1</translation>
    </message>
    <message>
        <source>Please wait for the measurement to finish!</source>
        <translation>请等待测量结束！</translation>
    </message>
    <message>
        <source>The screen frequency must give at least one sample per frame!</source>
        <translation>屏幕频率须使每帧至少有一个采样点！</translation>
    </message>
    <message>
        <source>Over range,decimation interval range is 1-100!</source>
        <translation>超出范围，抽样间隔范围为1-100！</translation>
    </message>
    <message>
        <source>The probe is still sending the stopped capture, please try again later!</source>
        <translation>探头仍在发送已停止的采集数据，请稍后再试！</translation>
    </message>
    <message>
        <source>Measurement stopped.</source>
        <translation>测量已停止。</translation>
    </message>
    <message>
        <source>Failed to measure waveform! The automatic capture has stopped.</source>
        <translation>波形测量失败！自动捕获已停止。</translation>
    </message>
</context>
</TS>
