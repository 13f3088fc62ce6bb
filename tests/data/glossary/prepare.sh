# Puts the glossaries of the example's batch translation beside the project: the example's
# own dictionary as a GFD glossary, a CSV and a text glossary, listed in pdesk.ini.
set -e
here=$(pwd)
cp "$1/es_words.txt" "$1/sp_terms.csv" .
cp InvoiceDesk.gfd master.gfd
printf '[Glossaries]\r\nCount=3\r\nGlossary1Type=GFD\r\nGlossary1FileName=%s/master.gfd\r\nGlossary2Type=CSV\r\nGlossary2FileName=%s/sp_terms.csv\r\nGlossary3Type=Text\r\nGlossary3FileName=%s/es_words.txt\r\nGlossary3LangId=10\r\n' \
  "$here" "$here" "$here" > pdesk.ini
