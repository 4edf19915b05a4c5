#pragma once

// Correlated colour temperature and Duv of a tristimulus triple, by the
// nearest row of a table of black-body chromaticities in the CIE 1960 u, v
// plane and a projection onto the chord between that row's two neighbours.

struct CctResult {
    float CCT; // correlated colour temperature, kelvin
    float Duv; // signed distance from the chord, CIE 1960 u, v units
    float Lv; // the input Y
    float du; // u of the input minus u of its foot point on the chord
    float dv; // v of the input minus v of its foot point on the chord
    float uPrime; // CIE 1976 u', limited to 0.9999
    float vPrime; // CIE 1976 v', limited to 0.9999
    float X; // the input X
    float Y; // the input Y
    float Z; // the input Z
};

struct CctUvResult {
    float CCT;
    float Duv;
    float du;
    float dv;
};

// X = Y = Z = 0 yields not-a-number for CCT, Duv, du, dv, u' and v'.
CctResult CalcCctDuv(double X, double Y, double Z);

// The table search and interpolation for a CIE 1960 (u, v).
CctUvResult CalcCctFromUv(double u, double v);
