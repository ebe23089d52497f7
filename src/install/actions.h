// The user-defined actions editor of the configuration program: the table
// of the twenty actions A to T (command records 7 to 26).
#pragma once

// The editor: with intro 1 (first configuration) the opening question
// first. Shows the table and takes D (delete), R (revise or add) and Q or
// Esc (done).
void actionseditor(int intro);

// Shows the table of the twenty actions on a cleared screen.
void listactions();

// Asks for a letter and deletes that action; the later ones move up a
// letter.
void deleteaction();

// Asks for a letter and then the action's extension, directory, command,
// pause and reload mode; the action changes only when every question was
// answered.
void reviseaction();
