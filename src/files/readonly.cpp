// The question before a command goes on with a read-only entry.
#include "readonly.h"

#include "filelist.h"

#include "console/dos.h"
#include "console/msgbox.h"
#include "core/state.h"

#include <cstdio>

int askreadonly(int index, const char *verb) {
  fileinfo *f = filelist.entry[index];
  char line1[64], line2[64];
  snprintf(line1, sizeof line1, "%s is marked read-only or system", f->name);
  snprintf(line2, sizeof line2, "Shall I %s it anyway (Y/N%s)?", verb, tagmode ? "/G" : "");
  if (msgbox(5, line1, line2) != 1) return 0;
  if (setattributes(f->name, 0) != 0) return 0;
  f->attr = 0;
  return 1;
}
