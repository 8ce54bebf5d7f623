#pragma once

// The maker's web site: the About box links to it and the notification mail names it.
inline constexpr char MakerWebAddress[] = "https://lorvex.example.org/";
