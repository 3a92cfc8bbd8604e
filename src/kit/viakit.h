#pragma once
// The interface kit: the one boundary between the configurator and the interface modules.
// Everything above these functions is the same for the simulated bench and for real
// modules; one backend is chosen once at start-up (kit_backend.h).
//
// Handles are opaque. Null stands for no interface. A handle the kit did not hand out
// (or handed out before the last close) is treated as no interface.
//
// Threads: different modules may be used from different threads at the same time, each
// module from one thread at a time. Open and close run while no other call is under way.
#include <cstdint>

using ViakitHandle = void*;

// Opens every attached interface module. Returns the handle of the first one, which serves
// as that module's handle when exactly one is attached; null when none is attached or no
// backend was chosen (ViakitLastError then says why). Opening again while open lists the
// same modules again and keeps their state.
[[nodiscard]] ViakitHandle ViakitOpen();

// Number of modules the last open found; 0 before an open and after a close.
[[nodiscard]] unsigned ViakitGetDeviceCount();

// Handle of module index (1 .. count) in the kit's order; null for an index out of range.
[[nodiscard]] ViakitHandle ViakitGetDeviceHandle(unsigned index);

// The module's USB product id; 0 for no interface.
[[nodiscard]] unsigned ViakitGetProductId(ViakitHandle handle);

// Writes the module's serial number as a terminated wide text of at most 9 characters
// into buffer (room for 10). Returns false, with an empty text, for no interface.
bool ViakitGetSerialNumber(ViakitHandle handle, wchar_t* buffer);

// Sets the read time-out: a reply not received within milliseconds makes ViakitRead
// return 0. Returns false for no interface. Until set, the time-out is 1000 ms.
bool ViakitSetTimeout(ViakitHandle handle, unsigned milliseconds);

// Writes one report of size bytes on pipe. Reports waiting to be read on pipe are dropped
// first: they are replies that came after their request's time-out. Returns the number of bytes written: size on
// success, -1 when the module is gone, the pipe does not exist or size is not the
// module's report size.
[[nodiscard]] int ViakitWrite(ViakitHandle handle, int pipe, const std::uint8_t* buffer, int size);

// Reads one report of size bytes from pipe, waiting up to the time-out. Returns size when
// a report arrived, 0 when the time-out passed first, -1 when the module is gone or the
// request is not valid.
[[nodiscard]] int ViakitRead(ViakitHandle handle, int pipe, std::uint8_t* buffer, int size);

// Closes every module. The handle is the one ViakitOpen returned; null closes nothing.
void ViakitClose(ViakitHandle handle);
