# Sourced by the crash harnesses: the sqlcipher shell on a Data.db with the program's cipher
# settings and the harness's key (ZENTILO_DB_KEY).
#   sql_datos <Data.db> "<statements>"
sql_datos() {
    printf "PRAGMA hexkey = '%s';\nPRAGMA cipher_page_size = 1024;\nPRAGMA kdf_iter = 64000;\nPRAGMA cipher_use_hmac = ON;\n%s\n" \
        "$ZENTILO_DB_KEY" "$2" | sqlcipher -batch "$1" 2>&1
}
