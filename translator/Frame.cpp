// Placeholder until the translator frame lands.
