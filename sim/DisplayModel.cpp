/*
 * Converts 8-bit levels to tristimulus values by adding each primary's gamma-scaled luminance and
 * a white-coloured black level, and feeds them to the probe. Show() packs the levels into one
 * atomic word. At each measurement, the hook set by Install() reads that word, converts it with
 * ToXYZ(), optionally scales it by one random factor and sets the model's colour. DisplayFeed
 * passes a watched window's new title to Show().
 */
#include "DisplayModel.h"

#include "ProbeModel.h"

#include <QEvent>
#include <QRegularExpression>
#include <QVariant>

#include <cmath>

namespace
{
void AddPrimary(const DisplayModel::Primary& p, double share, double& X, double& Y, double& Z)
{
    if (p.y <= 0 || share <= 0)
        return;
    const double Lv = p.Lv * share;
    X += p.x / p.y * Lv;
    Y += Lv;
    Z += (1 - p.x - p.y) / p.y * Lv;
}
} // namespace

void DisplayModel::ToXYZ(int r, int g, int b, double& X, double& Y, double& Z) const
{
    X = Y = Z = 0;
    // Level 128 gives (128/255)^2.2 ≈ 0.22, so grey 128 has Y ≈ 0.22*200 + 0.05.
    const auto share = [this](int level) { return std::pow(qBound(0, level, 255) / 255.0, gamma); };
    AddPrimary(red, share(r), X, Y, Z);
    AddPrimary(green, share(g), X, Y, Z);
    AddPrimary(blue, share(b), X, Y, Z);
    // The black level has the colour of the panel's white.
    double wX = 0, wY = 0, wZ = 0;
    AddPrimary(red, 1, wX, wY, wZ);
    AddPrimary(green, 1, wX, wY, wZ);
    AddPrimary(blue, 1, wX, wY, wZ);
    if (wY > 0) {
        X += wX / wY * blackLv;
        Y += blackLv;
        Z += wZ / wY * blackLv;
    }
}

void DisplayModel::Show(int r, int g, int b)
{
    const auto level = [](int v) { return quint32(qBound(0, v, 255)); };
    // Stored as 0xRRGGBB, so (300, 128, -4) becomes 0xFF8000.
    m_rgb.store(level(r) << 16 | level(g) << 8 | level(b));
    ++m_shown;
}

bool DisplayModel::Show(const QString& colourText)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{1,3}),(\\d{1,3}),(\\d{1,3})$"));
    const QRegularExpressionMatch match = form.match(colourText);
    if (!match.hasMatch())
        return false;
    int v[3];
    for (int i = 0; i < 3; ++i) {
        v[i] = match.captured(i + 1).toInt();
        // A value above 255 rejects the whole text before Show() runs, so the colour stays.
        if (v[i] > 255)
            return false;
    }
    Show(v[0], v[1], v[2]);
    return true;
}

void DisplayModel::Install(ProbeModel& model)
{
    model.beforeMeasure = [this](ProbeModel& m) {
        double X, Y, Z;
        ToXYZ(R(), G(), B(), X, Y, Z);
        if (noise > 0) {
            // The generator is seeded at the first noisy reading, so a `seed` set before then
            // takes effect.
            if (!m_seeded) {
                m_random.seed(seed);
                m_seeded = true;
            }
            std::normal_distribution<double> spread(1.0, noise);
            const double f = spread(m_random);
            X *= f;
            Y *= f;
            Z *= f;
        }
        m.SetXYZ(X, Y, Z);
    };
}

DisplayFeed::DisplayFeed(DisplayModel& display, QObject* colourWindow)
    : m_display(display)
    , m_window(colourWindow)
{
    m_window->installEventFilter(this);
}

DisplayFeed::~DisplayFeed()
{
    if (m_window)
        m_window->removeEventFilter(this);
}

bool DisplayFeed::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::WindowTitleChange) {
        const QString colour = m_window->property("windowTitle").toString();
        m_display.Show(colour);
        if (onShown)
            onShown(colour);
    }
    return QObject::eventFilter(watched, event);
}
