// The connection task, behind the Connect, Reset and Disconnect buttons. One machine of 98 states:
//
//      0-31   connection.cpp   opens the link, finds and sets up the adapter, finds the vehicle's protocol
//     32-94   ecu_scan.cpp     asks, service by service, which control units answer and what they support
//     95-97   connection.cpp   connected, failed, disconnecting
#pragma once

void CNX_Init();
// EV_LinkEnded from the link ends a connection, or an attempt once the adapter has answered, as a Disconnect ends it
// (the connection log keeps its lines until the next Connect).
void CNX_Step();
// The Disconnect button: a session replay ends with it.
void CNX_RequestDisconnect();
// From Connect or Reset until the attempt has ended, one way or another.
bool CNX_IsConnecting();
// Moves the main window's progress bar with the machine's state.
void CNX_ShowProgress();
// Connects with a copy of the log in the console, then sends the console's line; so does every later connection of
// the run, which suits testing one adapter after another.
void CNX_ConnectAndTag();
