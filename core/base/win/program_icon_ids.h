#pragma once
// The icon resource that every client program carries
// (core/base/win/program_icon.rc.in). A plain #define, so that resource
// scripts and C++ share it.

#define IDI_CLIENT_PROGRAM 128
