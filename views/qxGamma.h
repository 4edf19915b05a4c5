#pragma once

#include "link/qxPublicConfig.h"

class qxGamma : public qxPublicConfig
{
    Q_OBJECT

public:
    explicit qxGamma(QWidget* parent);

signals:
    void signalShowColorWindow();
    void signalShowColor(QString& color);

public slots:
    void slot_RGBWindowClose();

public:
    bool IsColorWindowOpen() const { return m_colorWindowOpen; }

private:
    bool m_colorWindowOpen = false;
};
