// Alfa Romeo, Fiat and Lancia on the K-line.
#pragma once

void OEM_PlugFiatKline();
