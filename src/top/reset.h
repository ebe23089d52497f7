// Fresh program state: every part of the programs set back to its value
// before start-up, and the parts that reach one another through the top
// wired together.
#pragma once

// Called first by zolt and zinstall, and by the tests before each scenario.
void programreset();
