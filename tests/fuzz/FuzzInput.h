/*
 * Every choice, in Next and in each helper below, draws from the one generator, so the same seed
 * and samples give the same stream only if the calls come in the same order. Next picks between
 * Random, which builds a fresh buffer from Byte, and Mutate, which edits a copy of one sample in
 * place and may splice in pieces of another.
 */
#pragma once

#include <QByteArray>
#include <QList>

#include <random>

// A fixed-seed stream of inputs for a parser: half random bytes (mostly
// printable, sometimes anything), half mutations of valid samples (bytes
// flipped, inserted, removed, cut, digits and separators swapped, pieces of
// other samples spliced in). The same seed gives the same stream.
class FuzzInput
{
public:
    FuzzInput(QList<QByteArray> samples, unsigned seed = 20261212)
        : m_samples(std::move(samples))
        , m_rng(seed)
    {
    }

    QByteArray Next()
    {
        // With no samples every input is random; this also keeps Mutate, which reads m_samples,
        // from running on an empty list.
        if (m_samples.isEmpty() || Pick(2) == 0)
            return Random();
        return Mutate(m_samples.at(Pick(m_samples.size())));
    }

private:
    // Gives 0 to n - 1; for n of 0 or 1 it returns 0 without drawing, so such calls do not move
    // the stream.
    int Pick(int n) { return n <= 1 ? 0 : int(std::uniform_int_distribution<int>(0, n - 1)(m_rng)); }

    char Byte()
    {
        static const char kAlphabet[] = "0123456789.,;:-+eE \r\nOKER0CHMATRIXNAMEDATExyLvnaninf\t";
        // One draw in eight is any of the 256 byte values.
        if (Pick(8) == 0)
            return char(Pick(256));
        // The size minus one leaves out the string's terminating null, so a zero byte comes only
        // from the branch above.
        return kAlphabet[Pick(int(sizeof kAlphabet) - 1)];
    }

    QByteArray Random()
    {
        QByteArray b;
        // Most buffers are 0 to 63 bytes long; one in eight may be up to 3999.
        const int n = Pick(8) == 0 ? Pick(4000) : Pick(64);
        for (int i = 0; i < n; ++i)
            b += Byte();
        return b;
    }

    QByteArray Mutate(QByteArray b)
    {
        const int edits = 1 + Pick(6);
        for (int e = 0; e < edits; ++e) {
            // A position inside the buffer, or 0 when it is empty, so inserts still have a valid
            // place.
            const int at = b.isEmpty() ? 0 : Pick(b.size());
            switch (Pick(7)) {
            case 0:
                if (!b.isEmpty())
                    b[at] = Byte();
                break;
            case 1:
                b.insert(at, Byte());
                break;
            case 2:
                b.remove(at, 1 + Pick(8));
                break;
            case 3:
                // Since at is below the size, this always shortens a buffer that is not empty.
                b.truncate(at);
                break;
            case 4: {
                const QByteArray& other = m_samples.at(Pick(m_samples.size()));
                const int from = other.isEmpty() ? 0 : Pick(other.size());
                b.insert(at, other.mid(from, Pick(40)));
                break;
            }
            case 5:
                if (!b.isEmpty() && b[at] >= '0' && b[at] <= '9')
                    b[at] = char('0' + Pick(10));
                break;
            default:
                // Draws 6 of Pick(7) land here and append 0 to 2 copies of one byte.
                b.append(QByteArray(Pick(3), Byte()));
                break;
            }
        }
        return b;
    }

    QList<QByteArray> m_samples;
    std::mt19937 m_rng;
};
