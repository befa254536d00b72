// BMW and Mini: their units on CAN are reached with extended addressing.
#pragma once

void OEM_PlugBmwGroup();
