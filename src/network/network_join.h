// A client's way into a server's game: joining (the server's answer, its synchronisation and
// the game file) and asking a server for the summary of its game. Both block the main thread
// within fixed times (a join at most 50 s for the answer, 50 s for the synchronisation and
// 300 s for the game, plus the transfer), which commands arriving meanwhile do not shorten.
#pragma once

class gameinfo_t;
class karte_t;

// Joins the server at the address text cp; null when the game file has arrived in the user
// folder as "client<id>-network.sve", else an error text.
const char* network_connect(const char* cp, karte_t* world);

// Asks the server at cp for the summary of its game into gi; null or an error text.
const char* network_gameinfo(const char* cp, gameinfo_t* gi);
