/*
 * Names the program and its version as strings.
 */
#pragma once

#include <string>

inline const std::string APP_Title = "Quenvar";
inline const std::string APP_Version = "2.24";
inline const std::string APP_Build = "0359";
/* Stays below its two parts, which are initialised in the order written: "2.24.0359". */
inline const std::string APP_FullVersion = APP_Version + "." + APP_Build;
inline const std::string APP_ReleaseDate = "10/03/2015";
