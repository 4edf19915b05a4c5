#pragma once

// The probe protocol's clock. Every time-out and drain of the transport, and
// every wait that stands in for one, is multiplied by one factor: 1 in the
// program; the test start-up lowers it so that a silent-probe case costs its
// logic, not real seconds.
class ProtocolTime
{
public:
    // A factor that is not positive sets 1.
    static void SetScale(double factor);
    static double Scale();
    // `ms` times the factor, at least 1 ms; 0 and less stay as they are.
    static int Scaled(int ms);
};
