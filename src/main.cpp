// Turns the command line into a host and runs the door on it.
int main() { return 0; }
