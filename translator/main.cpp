// Replaced by the translator's command-line frame.
int main() { return 0; }
