# Tag lists, mark-up tags and entities.
