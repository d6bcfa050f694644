#pragma once
// "0.1" or "0.1 (git 1a2b3c4d5e)" when built from a checkout.
const char* ohrwaldversion();
