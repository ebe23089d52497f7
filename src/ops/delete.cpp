// Deleting files of the file list.
#include "delete.h"

#include "console/dos.h"
#include "console/msgbox.h"
#include "core/pane.h"
#include "core/state.h"
#include "dos/dosfile.h"
#include "files/filelist.h"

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

int deletefile(int index) {
  fileinfo *f = filelist.entry[index];
  if (f->attr & (0x10 | 0x08)) return 1;
  if ((f->attr & 0x01) && !askreadonly(index, "delete")) return 1;
  if (dosdelete(f->name) != 0) return 1;
  diskspend(-(int64_t)(uint32_t)f->size);
  dropentry(index);
  return 0;
}
