// Printing: the menu of key P, the directory listing and the tree written
// to the printer by the manager itself, and a file through the print
// utility of the configuration.
#pragma once

// The menu of key P (Alt-P in tag mode): File (the print utility on the
// current or tagged files), Directory or Tree.
void printmenu();

// Writes every entry of the file list, or only the tagged ones in tag
// mode, to the printer as its entry line with <dir> or <vol> in the size
// and the letters of set attributes in upper case, each line ended by CR
// LF, then a form feed.
void printdir();

// Writes the display line of every node of the tree, the root first, to
// the printer, each ended by CR LF, then a form feed.
void printtree();
