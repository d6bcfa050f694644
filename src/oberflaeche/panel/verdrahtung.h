#pragma once
// Puts the real procedures into the panel's hooks. The program calls it once after creating
// the window; a test may call it and then replace single hooks.
class TForm1;

void panelverdrahten(TForm1& form);

// Whether the sound was started and not yet stopped.
bool panelton();
