// The text-to-speech driver's interface: one entry point that takes an operation
// number and one argument, as the driver file exports it.
//
//   0 get version      argument unused; answers major * 256 + minor (1.00 is 256)
//   1 set environment  argument: the card description, zero-terminated; 0 accepted
//   2 initialise       argument unused; 0 when the driver is ready to speak
//   3 terminate        argument unused
//   4 set parameters   argument: five bytes: first voice value, tone, volume, pitch, speed
//   5 say              argument: one line, zero-terminated; returns when it was spoken
//   6 stop             argument unused; may be called from another thread while say
//                      runs: the line's sound ends at once and say returns
//   7 set language     argument: a language ("es", 2 or 3 small letters), zero-terminated,
//                      for the lines said after it; empty or none: the user's own voice.
//                      0 accepted, 1 refused (the user's voice then)
#pragma once

namespace speaker {

extern "C" {
using DriverEntry = int(int operation, const void* argument);
}

inline constexpr const char* kDriverEntryName = "ctts_entry";
inline constexpr const char* kDriverFileName = "CTTS.DRV";

namespace op {
inline constexpr int kGetVersion = 0;
inline constexpr int kSetEnvironment = 1;
inline constexpr int kInitialise = 2;
inline constexpr int kTerminate = 3;
inline constexpr int kSetParameters = 4;
inline constexpr int kSay = 5;
inline constexpr int kStop = 6;
inline constexpr int kSetLanguage = 7;
}  // namespace op

inline constexpr int kVersionOneZero = 0x0100;

}  // namespace speaker
