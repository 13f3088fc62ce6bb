# The dialogs and commands of glossaries.
