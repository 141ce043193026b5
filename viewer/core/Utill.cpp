// Placeholder until the private-directory helper lands.
