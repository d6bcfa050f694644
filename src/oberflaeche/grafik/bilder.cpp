#include "oberflaeche/grafik/bilder.h"

#include "oberflaeche/grafik/grafik.h"

void bilderinit()
{
    iconsmalen(bilder.icons);
    tastenmalen(bilder.tasten);
    endemalen(bilder.ende);
    skinmalen(bilder.skin, bilder.tasten); // the skin's buttons are the released face
}
