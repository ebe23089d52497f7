// The preferred utilities of the configuration program: one screen each
// for the seven utilities of the command records 0 to 6.
#pragma once

// The seven utility screens in record order: whether to use the utility,
// its command, and (archiver and editor) whether it takes several files.
void utilityscreens();
