// The preview window behind the Edit button, whichever window code shows it.
#pragma once

#include <cstdint>

class TForm1;

// Copies chunk `index` (0-based) of the form's archive and shows it in a
// window of its own.
void ShowPreview(TForm1& form, std::int32_t index);
