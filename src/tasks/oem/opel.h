// Chevrolet, GMC, Opel and Vauxhall.
#pragma once

void OEM_PlugOpelGroup();
