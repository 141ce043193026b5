// Placeholder until the form lands.
