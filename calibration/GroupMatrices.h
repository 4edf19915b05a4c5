#pragma once

#include "link/ChannelRecord.h"

#include <QList>
#include <QString>

#include <optional>

// Which matrix a fit composes with, and which measured groups a fit may take,
// for both calibration pages.
//
// A group's readings went through no matrix (the factory page's raw readings:
// RAW, FCS,0, MES), or through the matrix of the channel the probe was on,
// as each group carries it (ChannelRecord::Through); values typed or imported
// went through no matrix the page knows of.
//
// A fit written as the channel's matrix itself (the factory page's Generate
// without ReGen) maps the probe's raw readings onto the reference: it takes
// raw readings only. A fit that composes with the channel's matrix (ReGen on
// the factory page, every fit of the user page) maps readings taken through
// one matrix onto the reference; composed with that matrix, the new matrix
// maps the probe's raw readings, whatever the channel holds meanwhile. It
// takes readings through a matrix only, all through one matrix known when
// they were measured: a group measured while the channel's matrix was not
// known (written since it was last read whole, or the probe's channel not
// known), or through another matrix than the others, is to be measured
// again. Typed or imported values ask nothing of either fit.
namespace GroupMatrices
{
// What a group's values are.
enum class Kind {
    None, // no values of the page's own: nothing is known of them
    Entered, // typed or imported
    Raw, // the probe's raw readings: through no matrix
    Through, // the probe's ordinary readings: through the channel's matrix
};

// What a fit does with the channel's matrix.
enum class Fit {
    Composed, // composes with the matrix the groups went through
    Raw, // is the channel's matrix itself
};

struct Group {
    Kind kind = Kind::None;
    ChannelRecord::Through through; // Kind::Through only
};

struct Shared {
    // The matrix every group measured through one went through; none when
    // no group was measured through one, or when they do not share one.
    std::optional<ChannelRecord::Matrix> matrix;
    // Groups (numbered from 1) to measure again: their readings do not suit
    // the fit `fit` (raw readings for a composed fit, readings through a
    // matrix for a raw one), their matrix was not known, or it is another
    // one than the rest went through.
    Fit fit = Fit::Composed;
    QList<int> unsuited;
    QList<int> unknown;
    QList<int> other;
    // What `other` differs from: the group whose matrix was kept (0: the
    // matrix the channel holds now).
    int keptGroup = 0;

    bool Refused() const { return !unsuited.isEmpty() || !unknown.isEmpty() || !other.isEmpty(); }
};

// Of `groups` (group 1 first): the groups whose readings a fit of the kind
// `fit` cannot take. Asks nothing of their matrices.
Shared Suited(const QList<Group>& groups, Fit fit);

// Of `groups`, for a composed fit: raw groups as Suited() says, and the
// matrix the others share. When they do not share one, the groups that went
// through another matrix than `current` (the one the channel is known to hold
// now; when not known, the one the first known group went through) are the
// ones to measure again.
Shared Of(const QList<Group>& groups, const std::optional<ChannelRecord::Matrix>& current);

// The refusal that says which groups to measure again, in the language of
// the moment; empty when `shared` refuses nothing.
QString Refusal(const Shared& shared);
} // namespace GroupMatrices
