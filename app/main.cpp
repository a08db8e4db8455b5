// Entry point of tolvane.
int main() { return 0; }
