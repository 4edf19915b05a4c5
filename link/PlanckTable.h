#pragma once

struct PlanckRow {
    double T; // kelvin
    double u; // CIE 1960 u
    double v; // CIE 1960 v
};

constexpr int kPlanckRows = 303;

// Black-body chromaticities for T = 1000 K * 1.01^i, i = 0 .. 302.
extern const PlanckRow kPlanckTable[kPlanckRows];
