#pragma once

class ProbeModel;

// The simulated probe's serial boot loader (see FirmwareCommands.cpp).
//
// "UPD,1" switches the probe into it; a test of the manual upgrade, where
// the user restarts the probe into its boot loader by hand, calls
// EnterBootLoader() instead. What the loader received and at which line speed
// lands in ProbeModel::values:
//   "BOOT.Image"     the boot image bytes, as echoed;
//   "BOOT.Firmware"  the firmware blocks' data bytes (padding included);
//   "BOOT.Bauds"     "phase:baud" for each phase, ";"-separated;
//   "BOOT.State"     "done" after the last block, "error:<why>" on a fault.
// Faults, set in values before the upload:
//   "BOOT.Fault" = "noecho:<i>"   boot image byte i gets no echo;
//                  "wrongecho:<i>" byte i is answered with another byte first;
//                  "nohandshake"   the handshake byte gets no answer;
//                  "nocount"       the block count gets no echo;
//                  "nack:<k>"      block k is answered with 0x55;
//                  "silent:<k>"    block k gets no answer;
//                  "noinitial"     no "Initial OK" after the last block;
//                  "greetwithack"  "Initial OK" right behind the last 0xAA, in
//                                  the same write (a probe that restarts at once).
void EnterBootLoader(ProbeModel& m);

// The boot loader's fixed image size, bytes.
constexpr int kBootImageSize = 1710;
