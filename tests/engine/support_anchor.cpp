// Keeps the support library non-empty while support/ has no sources.
