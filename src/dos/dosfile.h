// The DOS services the program calls for files, directories, drives and
// the machine (interrupt 21h and this DOS's own): handles, entries,
// directories, disks.
#pragma once

#include "dosdir.h"
#include "dosdisk.h"
#include "dosentry.h"
#include "doshandle.h"
