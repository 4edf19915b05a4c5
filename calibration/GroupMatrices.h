#pragma once

#include "link/ChannelRecord.h"

#include <QList>
#include <QString>

#include <optional>

// Which matrix a fit that composes with the channel's matrix (ReGen on the
// factory page, every fit of the user page) composes with: the one the
// measured groups' readings went through, as each group carries it
// (ChannelRecord::Through). The fit maps readings taken through that matrix
// onto the reference; composed with it, the new matrix maps the probe's raw
// readings, whatever the channel holds meanwhile.
//
// A group of values typed or imported, or of raw readings, went through no
// matrix the page knows of: it asks nothing. The others must all have gone
// through one matrix, known when they were measured; a group measured while
// the channel's matrix was not known (written since it was last read whole,
// or the probe's channel not known), or through another matrix than the
// others, is to be measured again.
namespace GroupMatrices
{
struct Group {
    bool measured = false; // readings through the channel's matrix
    ChannelRecord::Through through;
};

struct Shared {
    // The matrix every measured group went through; none when no group was
    // measured through one, or when they do not share one.
    std::optional<ChannelRecord::Matrix> matrix;
    // Groups (numbered from 1) to measure again: their matrix was not known,
    // or it is another one than the rest went through.
    QList<int> unknown;
    QList<int> other;
    // What `other` differs from: the group whose matrix was kept (0: the
    // matrix the channel holds now).
    int keptGroup = 0;

    bool Refused() const { return !unknown.isEmpty() || !other.isEmpty(); }
};

// The same matrix as the probe keeps it: the probe stores single precision
// and answers a read with about seven digits, so a matrix known from the
// values a write sent and the same one read back differ in the last digits.
bool Same(const ChannelRecord::Matrix& a, const ChannelRecord::Matrix& b);

// Of `groups` (group 1 first): the matrix they share. When they do not,
// the groups that went through another matrix than `current` (the one the
// channel is known to hold now; when not known, the one the first known
// group went through) are the ones to measure again.
Shared Of(const QList<Group>& groups, const std::optional<ChannelRecord::Matrix>& current);

// The refusal that says which groups to measure again, in the language of
// the moment; empty when `shared` refuses nothing.
QString Refusal(const Shared& shared);
} // namespace GroupMatrices
