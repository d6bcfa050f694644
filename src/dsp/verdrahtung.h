#pragma once
// Puts the real procedures into the panel's hooks. The program calls it once before the
// window is created; a test may call it and then replace single hooks.
class TForm1;

void panelverdrahten(TForm1& form);
