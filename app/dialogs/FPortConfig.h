#pragma once
// The serial port's line settings, in place of the system's port dialog: rate, data bits,
// parity and stop bits. The port takes them on OK: an open port at once (a line that cannot take
// them keeps its own, and the operator is told), a closed one at its opening, as the dialog says.
class QWidget;
class TCommPort;

// True when the operator confirmed new settings.
bool ShowPortConfigDialog(TCommPort& port, QWidget* parent);
