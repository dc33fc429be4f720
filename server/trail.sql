-- Korvena iktatás: the trail of every change to documents, their attachments and
-- their copy recipients.
-- Written by scripts/trail-sql from schema.sql; do not edit by hand.
-- Triggers write one row per changed row, whoever changes it; each row carries the
-- SHA2-256 of the previous row's hash and its own content, so a removed, altered or
-- inserted row breaks the chain (korvena-admin verify). The writer is part of each
-- trigger: there is no routine a session could call to append a row of its own.
-- Running the script again on a register that has the trail brings its triggers up
-- to date and keeps its rows.

CREATE TABLE IF NOT EXISTS iktato_nyom (
    sorszam BIGINT NOT NULL,
    tabla VARCHAR(16) NOT NULL,
    muvelet CHAR(1) NOT NULL,
    iktato INT NOT NULL,
    kulcs INT NOT NULL,
    ido DATETIME(6) NOT NULL COMMENT 'UTC, the server clock',
    fiok VARCHAR(141) NOT NULL,
    felhkod INT NULL,
    valtozas MEDIUMTEXT NOT NULL,
    elozo CHAR(64) NOT NULL,
    hash CHAR(64) NOT NULL,
    PRIMARY KEY (sorszam),
    KEY ix_iktato_nyom_iktato (iktato, sorszam),
    -- verify replays one row's history after the other
    KEY ix_iktato_nyom_kulcs (tabla, kulcs, sorszam)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

-- The chain's head: the number of rows and the last hash. Every writer locks this one
-- row, so writers take their places one after the other; on a cluster two nodes
-- writing at once collide on it at certification and one of them starts again.
CREATE TABLE IF NOT EXISTS iktato_nyom_fej (
    azon TINYINT NOT NULL,
    darab BIGINT NOT NULL,
    hash CHAR(64) NOT NULL,
    PRIMARY KEY (azon)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

INSERT IGNORE INTO iktato_nyom_fej (azon, darab, hash) VALUES (1, 0, REPEAT('0', 64));

DELIMITER $$

-- Registers made before the writer was inlined had it as a routine anyone could call.
DROP PROCEDURE IF EXISTS sp_nyom_ir $$

-- Rows are only appended. TRUNCATE, which the restart after a restore needs, fires no trigger.
DROP TRIGGER IF EXISTS tr_nyom_vedelem_u $$
CREATE TRIGGER tr_nyom_vedelem_u BEFORE UPDATE ON iktato_nyom FOR EACH ROW
BEGIN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'A változásnyom sorai nem módosíthatók.';
END $$

DROP TRIGGER IF EXISTS tr_nyom_vedelem_d $$
CREATE TRIGGER tr_nyom_vedelem_d BEFORE DELETE ON iktato_nyom FOR EACH ROW
BEGIN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'A változásnyom sorai nem törölhetők.';
END $$

-- The head moves only onto the row just appended after it, or back to the start while
-- the trail is empty (the restart: TRUNCATE, this reset, CALL sp_nyom_kezdet()).
DROP TRIGGER IF EXISTS tr_nyom_fej_vedelem_u $$
CREATE TRIGGER tr_nyom_fej_vedelem_u BEFORE UPDATE ON iktato_nyom_fej FOR EACH ROW
BEGIN
    IF NOT (NEW.azon <=> OLD.azon
            AND ((NEW.darab <=> OLD.darab + 1
                  AND EXISTS (SELECT 1 FROM iktato_nyom WHERE sorszam = NEW.darab
                              AND BINARY hash = BINARY NEW.hash AND BINARY elozo = BINARY OLD.hash))
                 OR (NEW.darab <=> 0 AND BINARY NEW.hash = BINARY REPEAT('0', 64)
                     AND NOT EXISTS (SELECT 1 FROM iktato_nyom)))) THEN
        SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'A változásnyom feje csak a nyom új sorára léphet.';
    END IF;
END $$

DROP TRIGGER IF EXISTS tr_nyom_fej_vedelem_d $$
CREATE TRIGGER tr_nyom_fej_vedelem_d BEFORE DELETE ON iktato_nyom_fej FOR EACH ROW
BEGIN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'A változásnyom feje nem törölhető.';
END $$

DROP TRIGGER IF EXISTS tr_iktato_nyom_i $$
CREATE TRIGGER tr_iktato_nyom_i AFTER INSERT ON iktato FOR EACH ROW
BEGIN
    DECLARE n_sorszam BIGINT;
    DECLARE n_elozo CHAR(64) CHARACTER SET latin2;
    DECLARE n_ido DATETIME(6);
    DECLARE n_fiok VARCHAR(141) CHARACTER SET latin2 DEFAULT LEFT(USER(), 141);
    DECLARE n_felhkod INT;
    DECLARE n_valtozas MEDIUMTEXT CHARACTER SET latin2;
    DECLARE n_hash CHAR(64) CHARACTER SET latin2;
    SELECT darab + 1, hash INTO n_sorszam, n_elozo FROM iktato_nyom_fej WHERE azon = 1 FOR UPDATE;
    IF n_sorszam IS NULL THEN
        SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Hiányzik a változásnyom feje (iktato_nyom_fej).';
    END IF;
    -- The server's clock in UTC, taken after the head's lock so times follow the chain:
    -- SET timestamp moves NOW() and SET time_zone moves SYSDATE(), neither moves the epoch.
    SET n_ido = TIMESTAMPADD(MICROSECOND, ROUND(UNIX_TIMESTAMP(SYSDATE(6)) * 1000000), TIMESTAMP'1970-01-01 00:00:00');
    -- A personal account names its user; only a shared account leaves it to the session.
    SET n_felhkod = (SELECT felhkod FROM felhasznalo
                     WHERE fiok = CONVERT(SUBSTRING_INDEX(USER(), '@', 1) USING latin2) COLLATE latin2_hungarian_ci
                       AND BINARY fiok = BINARY CONVERT(SUBSTRING_INDEX(USER(), '@', 1) USING latin2));
    IF n_felhkod IS NULL THEN
        -- Anything but a plain number counts as no user: a stray value must not stop the change.
        SET n_felhkod = CASE WHEN CAST(@korvena_felhkod AS CHAR) REGEXP '^-?[0-9]{1,9}$'
                             THEN CAST(@korvena_felhkod AS SIGNED) END;
    END IF;
    SET n_valtozas = CONCAT('{', CONCAT_WS(',',
                CONCAT('"iktato":[', 'null', ',', IFNULL(CAST(NEW.iktato AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'),
                CONCAT('"iktato2":[', 'null', ',', IFNULL(CAST(NEW.iktato2 AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'),
                CONCAT('"az1":[', 'null', ',', IFNULL(CAST(NEW.az1 AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'),
                CONCAT('"az2":[', 'null', ',', IFNULL(CAST(NEW.az2 AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'),
                CONCAT('"targy":[', 'null', ',', IFNULL(JSON_QUOTE(NEW.targy), 'null'), ']'),
                CONCAT('"ugyf_kitol":[', 'null', ',', IFNULL(CAST(NEW.ugyf_kitol AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'),
                CONCAT('"ugyf_hova":[', 'null', ',', IFNULL(CAST(NEW.ugyf_hova AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'),
                CONCAT('"ugyf_intezkedesre":[', 'null', ',', IFNULL(CAST(NEW.ugyf_intezkedesre AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'),
                CONCAT('"tarolo":[', 'null', ',', IFNULL(JSON_QUOTE(NEW.tarolo), 'null'), ']'),
                CONCAT('"dat_erk":[', 'null', ',', IFNULL(JSON_QUOTE(CAST(NEW.dat_erk AS CHAR)), 'null'), ']'),
                CONCAT('"dat_hatid":[', 'null', ',', IFNULL(JSON_QUOTE(CAST(NEW.dat_hatid AS CHAR)), 'null'), ']'),
                CONCAT('"dat_megorzes":[', 'null', ',', IFNULL(JSON_QUOTE(CAST(NEW.dat_megorzes AS CHAR)), 'null'), ']'),
                CONCAT('"hivszam":[', 'null', ',', IFNULL(JSON_QUOTE(NEW.hivszam), 'null'), ']'),
                CONCAT('"torolve":[', 'null', ',', IFNULL(JSON_QUOTE(NEW.torolve), 'null'), ']'),
                CONCAT('"dat_figy":[', 'null', ',', IFNULL(JSON_QUOTE(CAST(NEW.dat_figy AS CHAR)), 'null'), ']'),
                CONCAT('"figy_szoveg":[', 'null', ',', IFNULL(JSON_QUOTE(NEW.figy_szoveg), 'null'), ']'),
                CONCAT('"projekt":[', 'null', ',', IFNULL(CAST(NEW.projekt AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'),
                CONCAT('"munkaszam":[', 'null', ',', IFNULL(CAST(NEW.munkaszam AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'),
                CONCAT('"irany":[', 'null', ',', IFNULL(CAST(NEW.irany AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'),
                CONCAT('"tipus":[', 'null', ',', IFNULL(CAST(NEW.tipus AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'),
                CONCAT('"filenev":[', 'null', ',', IFNULL(JSON_QUOTE(NEW.filenev), 'null'), ']'),
                CONCAT('"csoport":[', 'null', ',', IFNULL(CAST(NEW.csoport AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'),
                CONCAT('"felhkod":[', 'null', ',', IFNULL(CAST(NEW.felhkod AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'),
                CONCAT('"kolcsonadva":[', 'null', ',', IFNULL(JSON_QUOTE(NEW.kolcsonadva), 'null'), ']'),
                CONCAT('"kolcsonadva_dat":[', 'null', ',', IFNULL(JSON_QUOTE(CAST(NEW.kolcsonadva_dat AS CHAR)), 'null'), ']'),
                CONCAT('"kolcsonadva_kinek":[', 'null', ',', IFNULL(JSON_QUOTE(NEW.kolcsonadva_kinek), 'null'), ']'),
                CONCAT('"statusz":[', 'null', ',', IFNULL(CAST(NEW.statusz AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'),
                CONCAT('"kulcsszavak":[', 'null', ',', IFNULL(JSON_QUOTE(NEW.kulcsszavak), 'null'), ']'),
                CONCAT('"megjegyzes":[', 'null', ',', IFNULL(JSON_QUOTE(NEW.megjegyzes), 'null'), ']'),
                CONCAT('"origfilenev":[', 'null', ',', IFNULL(JSON_QUOTE(NEW.origfilenev), 'null'), ']'),
                CONCAT('"filenev2":[', 'null', ',', IFNULL(JSON_QUOTE(NEW.filenev2), 'null'), ']'),
                CONCAT('"origfilenev2":[', 'null', ',', IFNULL(JSON_QUOTE(NEW.origfilenev2), 'null'), ']'),
                CONCAT('"filenev3":[', 'null', ',', IFNULL(JSON_QUOTE(NEW.filenev3), 'null'), ']'),
                CONCAT('"origfilenev3":[', 'null', ',', IFNULL(JSON_QUOTE(NEW.origfilenev3), 'null'), ']'),
                CONCAT('"eredeti":[', 'null', ',', IFNULL(CAST(NEW.eredeti AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'),
                CONCAT('"egyebcsop":[', 'null', ',', IFNULL(CAST(NEW.egyebcsop AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']')), '}');
    SET n_hash = SHA2(CONVERT(CONCAT_WS('|', n_elozo, n_sorszam, 'iktato', 'I', NEW.iktato, NEW.iktato,
                                        DATE_FORMAT(n_ido, '%Y-%m-%d %H:%i:%s.%f'), CHAR_LENGTH(n_fiok), n_fiok,
                                        IFNULL(n_felhkod, 'NULL'), n_valtozas) USING utf8mb4), 256);
    INSERT INTO iktato_nyom (sorszam, tabla, muvelet, iktato, kulcs, ido, fiok, felhkod, valtozas, elozo, hash)
        VALUES (n_sorszam, 'iktato', 'I', NEW.iktato, NEW.iktato, n_ido, n_fiok, n_felhkod, n_valtozas, n_elozo, n_hash);
    UPDATE iktato_nyom_fej SET darab = n_sorszam, hash = n_hash WHERE azon = 1;
END $$

DROP TRIGGER IF EXISTS tr_iktato_nyom_d $$
CREATE TRIGGER tr_iktato_nyom_d AFTER DELETE ON iktato FOR EACH ROW
BEGIN
    DECLARE n_sorszam BIGINT;
    DECLARE n_elozo CHAR(64) CHARACTER SET latin2;
    DECLARE n_ido DATETIME(6);
    DECLARE n_fiok VARCHAR(141) CHARACTER SET latin2 DEFAULT LEFT(USER(), 141);
    DECLARE n_felhkod INT;
    DECLARE n_valtozas MEDIUMTEXT CHARACTER SET latin2;
    DECLARE n_hash CHAR(64) CHARACTER SET latin2;
    SELECT darab + 1, hash INTO n_sorszam, n_elozo FROM iktato_nyom_fej WHERE azon = 1 FOR UPDATE;
    IF n_sorszam IS NULL THEN
        SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Hiányzik a változásnyom feje (iktato_nyom_fej).';
    END IF;
    -- The server's clock in UTC, taken after the head's lock so times follow the chain:
    -- SET timestamp moves NOW() and SET time_zone moves SYSDATE(), neither moves the epoch.
    SET n_ido = TIMESTAMPADD(MICROSECOND, ROUND(UNIX_TIMESTAMP(SYSDATE(6)) * 1000000), TIMESTAMP'1970-01-01 00:00:00');
    -- A personal account names its user; only a shared account leaves it to the session.
    SET n_felhkod = (SELECT felhkod FROM felhasznalo
                     WHERE fiok = CONVERT(SUBSTRING_INDEX(USER(), '@', 1) USING latin2) COLLATE latin2_hungarian_ci
                       AND BINARY fiok = BINARY CONVERT(SUBSTRING_INDEX(USER(), '@', 1) USING latin2));
    IF n_felhkod IS NULL THEN
        -- Anything but a plain number counts as no user: a stray value must not stop the change.
        SET n_felhkod = CASE WHEN CAST(@korvena_felhkod AS CHAR) REGEXP '^-?[0-9]{1,9}$'
                             THEN CAST(@korvena_felhkod AS SIGNED) END;
    END IF;
    SET n_valtozas = CONCAT('{', CONCAT_WS(',',
                CONCAT('"iktato":[', IFNULL(CAST(OLD.iktato AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ',', 'null', ']'),
                CONCAT('"iktato2":[', IFNULL(CAST(OLD.iktato2 AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ',', 'null', ']'),
                CONCAT('"az1":[', IFNULL(CAST(OLD.az1 AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ',', 'null', ']'),
                CONCAT('"az2":[', IFNULL(CAST(OLD.az2 AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ',', 'null', ']'),
                CONCAT('"targy":[', IFNULL(JSON_QUOTE(OLD.targy), 'null'), ',', 'null', ']'),
                CONCAT('"ugyf_kitol":[', IFNULL(CAST(OLD.ugyf_kitol AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ',', 'null', ']'),
                CONCAT('"ugyf_hova":[', IFNULL(CAST(OLD.ugyf_hova AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ',', 'null', ']'),
                CONCAT('"ugyf_intezkedesre":[', IFNULL(CAST(OLD.ugyf_intezkedesre AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ',', 'null', ']'),
                CONCAT('"tarolo":[', IFNULL(JSON_QUOTE(OLD.tarolo), 'null'), ',', 'null', ']'),
                CONCAT('"dat_erk":[', IFNULL(JSON_QUOTE(CAST(OLD.dat_erk AS CHAR)), 'null'), ',', 'null', ']'),
                CONCAT('"dat_hatid":[', IFNULL(JSON_QUOTE(CAST(OLD.dat_hatid AS CHAR)), 'null'), ',', 'null', ']'),
                CONCAT('"dat_megorzes":[', IFNULL(JSON_QUOTE(CAST(OLD.dat_megorzes AS CHAR)), 'null'), ',', 'null', ']'),
                CONCAT('"hivszam":[', IFNULL(JSON_QUOTE(OLD.hivszam), 'null'), ',', 'null', ']'),
                CONCAT('"torolve":[', IFNULL(JSON_QUOTE(OLD.torolve), 'null'), ',', 'null', ']'),
                CONCAT('"dat_figy":[', IFNULL(JSON_QUOTE(CAST(OLD.dat_figy AS CHAR)), 'null'), ',', 'null', ']'),
                CONCAT('"figy_szoveg":[', IFNULL(JSON_QUOTE(OLD.figy_szoveg), 'null'), ',', 'null', ']'),
                CONCAT('"projekt":[', IFNULL(CAST(OLD.projekt AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ',', 'null', ']'),
                CONCAT('"munkaszam":[', IFNULL(CAST(OLD.munkaszam AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ',', 'null', ']'),
                CONCAT('"irany":[', IFNULL(CAST(OLD.irany AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ',', 'null', ']'),
                CONCAT('"tipus":[', IFNULL(CAST(OLD.tipus AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ',', 'null', ']'),
                CONCAT('"filenev":[', IFNULL(JSON_QUOTE(OLD.filenev), 'null'), ',', 'null', ']'),
                CONCAT('"csoport":[', IFNULL(CAST(OLD.csoport AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ',', 'null', ']'),
                CONCAT('"felhkod":[', IFNULL(CAST(OLD.felhkod AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ',', 'null', ']'),
                CONCAT('"kolcsonadva":[', IFNULL(JSON_QUOTE(OLD.kolcsonadva), 'null'), ',', 'null', ']'),
                CONCAT('"kolcsonadva_dat":[', IFNULL(JSON_QUOTE(CAST(OLD.kolcsonadva_dat AS CHAR)), 'null'), ',', 'null', ']'),
                CONCAT('"kolcsonadva_kinek":[', IFNULL(JSON_QUOTE(OLD.kolcsonadva_kinek), 'null'), ',', 'null', ']'),
                CONCAT('"statusz":[', IFNULL(CAST(OLD.statusz AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ',', 'null', ']'),
                CONCAT('"kulcsszavak":[', IFNULL(JSON_QUOTE(OLD.kulcsszavak), 'null'), ',', 'null', ']'),
                CONCAT('"megjegyzes":[', IFNULL(JSON_QUOTE(OLD.megjegyzes), 'null'), ',', 'null', ']'),
                CONCAT('"origfilenev":[', IFNULL(JSON_QUOTE(OLD.origfilenev), 'null'), ',', 'null', ']'),
                CONCAT('"filenev2":[', IFNULL(JSON_QUOTE(OLD.filenev2), 'null'), ',', 'null', ']'),
                CONCAT('"origfilenev2":[', IFNULL(JSON_QUOTE(OLD.origfilenev2), 'null'), ',', 'null', ']'),
                CONCAT('"filenev3":[', IFNULL(JSON_QUOTE(OLD.filenev3), 'null'), ',', 'null', ']'),
                CONCAT('"origfilenev3":[', IFNULL(JSON_QUOTE(OLD.origfilenev3), 'null'), ',', 'null', ']'),
                CONCAT('"eredeti":[', IFNULL(CAST(OLD.eredeti AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ',', 'null', ']'),
                CONCAT('"egyebcsop":[', IFNULL(CAST(OLD.egyebcsop AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ',', 'null', ']')), '}');
    SET n_hash = SHA2(CONVERT(CONCAT_WS('|', n_elozo, n_sorszam, 'iktato', 'D', OLD.iktato, OLD.iktato,
                                        DATE_FORMAT(n_ido, '%Y-%m-%d %H:%i:%s.%f'), CHAR_LENGTH(n_fiok), n_fiok,
                                        IFNULL(n_felhkod, 'NULL'), n_valtozas) USING utf8mb4), 256);
    INSERT INTO iktato_nyom (sorszam, tabla, muvelet, iktato, kulcs, ido, fiok, felhkod, valtozas, elozo, hash)
        VALUES (n_sorszam, 'iktato', 'D', OLD.iktato, OLD.iktato, n_ido, n_fiok, n_felhkod, n_valtozas, n_elozo, n_hash);
    UPDATE iktato_nyom_fej SET darab = n_sorszam, hash = n_hash WHERE azon = 1;
END $$

DROP TRIGGER IF EXISTS tr_iktato_nyom_u $$
CREATE TRIGGER tr_iktato_nyom_u AFTER UPDATE ON iktato FOR EACH ROW
BEGIN
    DECLARE v_valtozas MEDIUMTEXT CHARACTER SET latin2;
    -- A new key starts another row's history: the old one ends, the new one begins.
    IF NOT (OLD.iktato <=> NEW.iktato) THEN
        BEGIN
            DECLARE n_sorszam BIGINT;
            DECLARE n_elozo CHAR(64) CHARACTER SET latin2;
            DECLARE n_ido DATETIME(6);
            DECLARE n_fiok VARCHAR(141) CHARACTER SET latin2 DEFAULT LEFT(USER(), 141);
            DECLARE n_felhkod INT;
            DECLARE n_valtozas MEDIUMTEXT CHARACTER SET latin2;
            DECLARE n_hash CHAR(64) CHARACTER SET latin2;
            SELECT darab + 1, hash INTO n_sorszam, n_elozo FROM iktato_nyom_fej WHERE azon = 1 FOR UPDATE;
            IF n_sorszam IS NULL THEN
                SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Hiányzik a változásnyom feje (iktato_nyom_fej).';
            END IF;
            -- The server's clock in UTC, taken after the head's lock so times follow the chain:
            -- SET timestamp moves NOW() and SET time_zone moves SYSDATE(), neither moves the epoch.
            SET n_ido = TIMESTAMPADD(MICROSECOND, ROUND(UNIX_TIMESTAMP(SYSDATE(6)) * 1000000), TIMESTAMP'1970-01-01 00:00:00');
            -- A personal account names its user; only a shared account leaves it to the session.
            SET n_felhkod = (SELECT felhkod FROM felhasznalo
                             WHERE fiok = CONVERT(SUBSTRING_INDEX(USER(), '@', 1) USING latin2) COLLATE latin2_hungarian_ci
                               AND BINARY fiok = BINARY CONVERT(SUBSTRING_INDEX(USER(), '@', 1) USING latin2));
            IF n_felhkod IS NULL THEN
                -- Anything but a plain number counts as no user: a stray value must not stop the change.
                SET n_felhkod = CASE WHEN CAST(@korvena_felhkod AS CHAR) REGEXP '^-?[0-9]{1,9}$'
                                     THEN CAST(@korvena_felhkod AS SIGNED) END;
            END IF;
            SET n_valtozas = CONCAT('{', CONCAT_WS(',',
                                CONCAT('"iktato":[', IFNULL(CAST(OLD.iktato AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ',', 'null', ']'),
                                CONCAT('"iktato2":[', IFNULL(CAST(OLD.iktato2 AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ',', 'null', ']'),
                                CONCAT('"az1":[', IFNULL(CAST(OLD.az1 AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ',', 'null', ']'),
                                CONCAT('"az2":[', IFNULL(CAST(OLD.az2 AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ',', 'null', ']'),
                                CONCAT('"targy":[', IFNULL(JSON_QUOTE(OLD.targy), 'null'), ',', 'null', ']'),
                                CONCAT('"ugyf_kitol":[', IFNULL(CAST(OLD.ugyf_kitol AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ',', 'null', ']'),
                                CONCAT('"ugyf_hova":[', IFNULL(CAST(OLD.ugyf_hova AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ',', 'null', ']'),
                                CONCAT('"ugyf_intezkedesre":[', IFNULL(CAST(OLD.ugyf_intezkedesre AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ',', 'null', ']'),
                                CONCAT('"tarolo":[', IFNULL(JSON_QUOTE(OLD.tarolo), 'null'), ',', 'null', ']'),
                                CONCAT('"dat_erk":[', IFNULL(JSON_QUOTE(CAST(OLD.dat_erk AS CHAR)), 'null'), ',', 'null', ']'),
                                CONCAT('"dat_hatid":[', IFNULL(JSON_QUOTE(CAST(OLD.dat_hatid AS CHAR)), 'null'), ',', 'null', ']'),
                                CONCAT('"dat_megorzes":[', IFNULL(JSON_QUOTE(CAST(OLD.dat_megorzes AS CHAR)), 'null'), ',', 'null', ']'),
                                CONCAT('"hivszam":[', IFNULL(JSON_QUOTE(OLD.hivszam), 'null'), ',', 'null', ']'),
                                CONCAT('"torolve":[', IFNULL(JSON_QUOTE(OLD.torolve), 'null'), ',', 'null', ']'),
                                CONCAT('"dat_figy":[', IFNULL(JSON_QUOTE(CAST(OLD.dat_figy AS CHAR)), 'null'), ',', 'null', ']'),
                                CONCAT('"figy_szoveg":[', IFNULL(JSON_QUOTE(OLD.figy_szoveg), 'null'), ',', 'null', ']'),
                                CONCAT('"projekt":[', IFNULL(CAST(OLD.projekt AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ',', 'null', ']'),
                                CONCAT('"munkaszam":[', IFNULL(CAST(OLD.munkaszam AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ',', 'null', ']'),
                                CONCAT('"irany":[', IFNULL(CAST(OLD.irany AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ',', 'null', ']'),
                                CONCAT('"tipus":[', IFNULL(CAST(OLD.tipus AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ',', 'null', ']'),
                                CONCAT('"filenev":[', IFNULL(JSON_QUOTE(OLD.filenev), 'null'), ',', 'null', ']'),
                                CONCAT('"csoport":[', IFNULL(CAST(OLD.csoport AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ',', 'null', ']'),
                                CONCAT('"felhkod":[', IFNULL(CAST(OLD.felhkod AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ',', 'null', ']'),
                                CONCAT('"kolcsonadva":[', IFNULL(JSON_QUOTE(OLD.kolcsonadva), 'null'), ',', 'null', ']'),
                                CONCAT('"kolcsonadva_dat":[', IFNULL(JSON_QUOTE(CAST(OLD.kolcsonadva_dat AS CHAR)), 'null'), ',', 'null', ']'),
                                CONCAT('"kolcsonadva_kinek":[', IFNULL(JSON_QUOTE(OLD.kolcsonadva_kinek), 'null'), ',', 'null', ']'),
                                CONCAT('"statusz":[', IFNULL(CAST(OLD.statusz AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ',', 'null', ']'),
                                CONCAT('"kulcsszavak":[', IFNULL(JSON_QUOTE(OLD.kulcsszavak), 'null'), ',', 'null', ']'),
                                CONCAT('"megjegyzes":[', IFNULL(JSON_QUOTE(OLD.megjegyzes), 'null'), ',', 'null', ']'),
                                CONCAT('"origfilenev":[', IFNULL(JSON_QUOTE(OLD.origfilenev), 'null'), ',', 'null', ']'),
                                CONCAT('"filenev2":[', IFNULL(JSON_QUOTE(OLD.filenev2), 'null'), ',', 'null', ']'),
                                CONCAT('"origfilenev2":[', IFNULL(JSON_QUOTE(OLD.origfilenev2), 'null'), ',', 'null', ']'),
                                CONCAT('"filenev3":[', IFNULL(JSON_QUOTE(OLD.filenev3), 'null'), ',', 'null', ']'),
                                CONCAT('"origfilenev3":[', IFNULL(JSON_QUOTE(OLD.origfilenev3), 'null'), ',', 'null', ']'),
                                CONCAT('"eredeti":[', IFNULL(CAST(OLD.eredeti AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ',', 'null', ']'),
                                CONCAT('"egyebcsop":[', IFNULL(CAST(OLD.egyebcsop AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ',', 'null', ']')), '}');
            SET n_hash = SHA2(CONVERT(CONCAT_WS('|', n_elozo, n_sorszam, 'iktato', 'D', OLD.iktato, OLD.iktato,
                                                DATE_FORMAT(n_ido, '%Y-%m-%d %H:%i:%s.%f'), CHAR_LENGTH(n_fiok), n_fiok,
                                                IFNULL(n_felhkod, 'NULL'), n_valtozas) USING utf8mb4), 256);
            INSERT INTO iktato_nyom (sorszam, tabla, muvelet, iktato, kulcs, ido, fiok, felhkod, valtozas, elozo, hash)
                VALUES (n_sorszam, 'iktato', 'D', OLD.iktato, OLD.iktato, n_ido, n_fiok, n_felhkod, n_valtozas, n_elozo, n_hash);
            UPDATE iktato_nyom_fej SET darab = n_sorszam, hash = n_hash WHERE azon = 1;
        END;
        BEGIN
            DECLARE n_sorszam BIGINT;
            DECLARE n_elozo CHAR(64) CHARACTER SET latin2;
            DECLARE n_ido DATETIME(6);
            DECLARE n_fiok VARCHAR(141) CHARACTER SET latin2 DEFAULT LEFT(USER(), 141);
            DECLARE n_felhkod INT;
            DECLARE n_valtozas MEDIUMTEXT CHARACTER SET latin2;
            DECLARE n_hash CHAR(64) CHARACTER SET latin2;
            SELECT darab + 1, hash INTO n_sorszam, n_elozo FROM iktato_nyom_fej WHERE azon = 1 FOR UPDATE;
            IF n_sorszam IS NULL THEN
                SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Hiányzik a változásnyom feje (iktato_nyom_fej).';
            END IF;
            -- The server's clock in UTC, taken after the head's lock so times follow the chain:
            -- SET timestamp moves NOW() and SET time_zone moves SYSDATE(), neither moves the epoch.
            SET n_ido = TIMESTAMPADD(MICROSECOND, ROUND(UNIX_TIMESTAMP(SYSDATE(6)) * 1000000), TIMESTAMP'1970-01-01 00:00:00');
            -- A personal account names its user; only a shared account leaves it to the session.
            SET n_felhkod = (SELECT felhkod FROM felhasznalo
                             WHERE fiok = CONVERT(SUBSTRING_INDEX(USER(), '@', 1) USING latin2) COLLATE latin2_hungarian_ci
                               AND BINARY fiok = BINARY CONVERT(SUBSTRING_INDEX(USER(), '@', 1) USING latin2));
            IF n_felhkod IS NULL THEN
                -- Anything but a plain number counts as no user: a stray value must not stop the change.
                SET n_felhkod = CASE WHEN CAST(@korvena_felhkod AS CHAR) REGEXP '^-?[0-9]{1,9}$'
                                     THEN CAST(@korvena_felhkod AS SIGNED) END;
            END IF;
            SET n_valtozas = CONCAT('{', CONCAT_WS(',',
                                CONCAT('"iktato":[', 'null', ',', IFNULL(CAST(NEW.iktato AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'),
                                CONCAT('"iktato2":[', 'null', ',', IFNULL(CAST(NEW.iktato2 AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'),
                                CONCAT('"az1":[', 'null', ',', IFNULL(CAST(NEW.az1 AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'),
                                CONCAT('"az2":[', 'null', ',', IFNULL(CAST(NEW.az2 AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'),
                                CONCAT('"targy":[', 'null', ',', IFNULL(JSON_QUOTE(NEW.targy), 'null'), ']'),
                                CONCAT('"ugyf_kitol":[', 'null', ',', IFNULL(CAST(NEW.ugyf_kitol AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'),
                                CONCAT('"ugyf_hova":[', 'null', ',', IFNULL(CAST(NEW.ugyf_hova AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'),
                                CONCAT('"ugyf_intezkedesre":[', 'null', ',', IFNULL(CAST(NEW.ugyf_intezkedesre AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'),
                                CONCAT('"tarolo":[', 'null', ',', IFNULL(JSON_QUOTE(NEW.tarolo), 'null'), ']'),
                                CONCAT('"dat_erk":[', 'null', ',', IFNULL(JSON_QUOTE(CAST(NEW.dat_erk AS CHAR)), 'null'), ']'),
                                CONCAT('"dat_hatid":[', 'null', ',', IFNULL(JSON_QUOTE(CAST(NEW.dat_hatid AS CHAR)), 'null'), ']'),
                                CONCAT('"dat_megorzes":[', 'null', ',', IFNULL(JSON_QUOTE(CAST(NEW.dat_megorzes AS CHAR)), 'null'), ']'),
                                CONCAT('"hivszam":[', 'null', ',', IFNULL(JSON_QUOTE(NEW.hivszam), 'null'), ']'),
                                CONCAT('"torolve":[', 'null', ',', IFNULL(JSON_QUOTE(NEW.torolve), 'null'), ']'),
                                CONCAT('"dat_figy":[', 'null', ',', IFNULL(JSON_QUOTE(CAST(NEW.dat_figy AS CHAR)), 'null'), ']'),
                                CONCAT('"figy_szoveg":[', 'null', ',', IFNULL(JSON_QUOTE(NEW.figy_szoveg), 'null'), ']'),
                                CONCAT('"projekt":[', 'null', ',', IFNULL(CAST(NEW.projekt AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'),
                                CONCAT('"munkaszam":[', 'null', ',', IFNULL(CAST(NEW.munkaszam AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'),
                                CONCAT('"irany":[', 'null', ',', IFNULL(CAST(NEW.irany AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'),
                                CONCAT('"tipus":[', 'null', ',', IFNULL(CAST(NEW.tipus AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'),
                                CONCAT('"filenev":[', 'null', ',', IFNULL(JSON_QUOTE(NEW.filenev), 'null'), ']'),
                                CONCAT('"csoport":[', 'null', ',', IFNULL(CAST(NEW.csoport AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'),
                                CONCAT('"felhkod":[', 'null', ',', IFNULL(CAST(NEW.felhkod AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'),
                                CONCAT('"kolcsonadva":[', 'null', ',', IFNULL(JSON_QUOTE(NEW.kolcsonadva), 'null'), ']'),
                                CONCAT('"kolcsonadva_dat":[', 'null', ',', IFNULL(JSON_QUOTE(CAST(NEW.kolcsonadva_dat AS CHAR)), 'null'), ']'),
                                CONCAT('"kolcsonadva_kinek":[', 'null', ',', IFNULL(JSON_QUOTE(NEW.kolcsonadva_kinek), 'null'), ']'),
                                CONCAT('"statusz":[', 'null', ',', IFNULL(CAST(NEW.statusz AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'),
                                CONCAT('"kulcsszavak":[', 'null', ',', IFNULL(JSON_QUOTE(NEW.kulcsszavak), 'null'), ']'),
                                CONCAT('"megjegyzes":[', 'null', ',', IFNULL(JSON_QUOTE(NEW.megjegyzes), 'null'), ']'),
                                CONCAT('"origfilenev":[', 'null', ',', IFNULL(JSON_QUOTE(NEW.origfilenev), 'null'), ']'),
                                CONCAT('"filenev2":[', 'null', ',', IFNULL(JSON_QUOTE(NEW.filenev2), 'null'), ']'),
                                CONCAT('"origfilenev2":[', 'null', ',', IFNULL(JSON_QUOTE(NEW.origfilenev2), 'null'), ']'),
                                CONCAT('"filenev3":[', 'null', ',', IFNULL(JSON_QUOTE(NEW.filenev3), 'null'), ']'),
                                CONCAT('"origfilenev3":[', 'null', ',', IFNULL(JSON_QUOTE(NEW.origfilenev3), 'null'), ']'),
                                CONCAT('"eredeti":[', 'null', ',', IFNULL(CAST(NEW.eredeti AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'),
                                CONCAT('"egyebcsop":[', 'null', ',', IFNULL(CAST(NEW.egyebcsop AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']')), '}');
            SET n_hash = SHA2(CONVERT(CONCAT_WS('|', n_elozo, n_sorszam, 'iktato', 'I', NEW.iktato, NEW.iktato,
                                                DATE_FORMAT(n_ido, '%Y-%m-%d %H:%i:%s.%f'), CHAR_LENGTH(n_fiok), n_fiok,
                                                IFNULL(n_felhkod, 'NULL'), n_valtozas) USING utf8mb4), 256);
            INSERT INTO iktato_nyom (sorszam, tabla, muvelet, iktato, kulcs, ido, fiok, felhkod, valtozas, elozo, hash)
                VALUES (n_sorszam, 'iktato', 'I', NEW.iktato, NEW.iktato, n_ido, n_fiok, n_felhkod, n_valtozas, n_elozo, n_hash);
            UPDATE iktato_nyom_fej SET darab = n_sorszam, hash = n_hash WHERE azon = 1;
        END;
    ELSEIF NOT ((OLD.iktato2, OLD.az1, OLD.az2, BINARY OLD.targy, OLD.ugyf_kitol, OLD.ugyf_hova, OLD.ugyf_intezkedesre, BINARY OLD.tarolo, OLD.dat_erk, OLD.dat_hatid, OLD.dat_megorzes, BINARY OLD.hivszam, BINARY OLD.torolve, OLD.dat_figy, BINARY OLD.figy_szoveg, OLD.projekt, OLD.munkaszam, OLD.irany, OLD.tipus, BINARY OLD.filenev, OLD.csoport, OLD.felhkod, BINARY OLD.kolcsonadva, OLD.kolcsonadva_dat, BINARY OLD.kolcsonadva_kinek, OLD.statusz, BINARY OLD.kulcsszavak, BINARY OLD.megjegyzes, BINARY OLD.origfilenev, BINARY OLD.filenev2, BINARY OLD.origfilenev2, BINARY OLD.filenev3, BINARY OLD.origfilenev3, OLD.eredeti, OLD.egyebcsop)
            <=> (NEW.iktato2, NEW.az1, NEW.az2, BINARY NEW.targy, NEW.ugyf_kitol, NEW.ugyf_hova, NEW.ugyf_intezkedesre, BINARY NEW.tarolo, NEW.dat_erk, NEW.dat_hatid, NEW.dat_megorzes, BINARY NEW.hivszam, BINARY NEW.torolve, NEW.dat_figy, BINARY NEW.figy_szoveg, NEW.projekt, NEW.munkaszam, NEW.irany, NEW.tipus, BINARY NEW.filenev, NEW.csoport, NEW.felhkod, BINARY NEW.kolcsonadva, NEW.kolcsonadva_dat, BINARY NEW.kolcsonadva_kinek, NEW.statusz, BINARY NEW.kulcsszavak, BINARY NEW.megjegyzes, BINARY NEW.origfilenev, BINARY NEW.filenev2, BINARY NEW.origfilenev2, BINARY NEW.filenev3, BINARY NEW.origfilenev3, NEW.eredeti, NEW.egyebcsop)) THEN
        SET v_valtozas = CONCAT_WS(',',
            IF(NOT (OLD.iktato2 <=> NEW.iktato2), CONCAT('"iktato2":[', IFNULL(CAST(OLD.iktato2 AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ',', IFNULL(CAST(NEW.iktato2 AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'), NULL),
            IF(NOT (OLD.az1 <=> NEW.az1), CONCAT('"az1":[', IFNULL(CAST(OLD.az1 AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ',', IFNULL(CAST(NEW.az1 AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'), NULL),
            IF(NOT (OLD.az2 <=> NEW.az2), CONCAT('"az2":[', IFNULL(CAST(OLD.az2 AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ',', IFNULL(CAST(NEW.az2 AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'), NULL),
            IF(NOT (BINARY OLD.targy <=> BINARY NEW.targy), CONCAT('"targy":[', IFNULL(JSON_QUOTE(OLD.targy), 'null'), ',', IFNULL(JSON_QUOTE(NEW.targy), 'null'), ']'), NULL),
            IF(NOT (OLD.ugyf_kitol <=> NEW.ugyf_kitol), CONCAT('"ugyf_kitol":[', IFNULL(CAST(OLD.ugyf_kitol AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ',', IFNULL(CAST(NEW.ugyf_kitol AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'), NULL),
            IF(NOT (OLD.ugyf_hova <=> NEW.ugyf_hova), CONCAT('"ugyf_hova":[', IFNULL(CAST(OLD.ugyf_hova AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ',', IFNULL(CAST(NEW.ugyf_hova AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'), NULL),
            IF(NOT (OLD.ugyf_intezkedesre <=> NEW.ugyf_intezkedesre), CONCAT('"ugyf_intezkedesre":[', IFNULL(CAST(OLD.ugyf_intezkedesre AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ',', IFNULL(CAST(NEW.ugyf_intezkedesre AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'), NULL),
            IF(NOT (BINARY OLD.tarolo <=> BINARY NEW.tarolo), CONCAT('"tarolo":[', IFNULL(JSON_QUOTE(OLD.tarolo), 'null'), ',', IFNULL(JSON_QUOTE(NEW.tarolo), 'null'), ']'), NULL),
            IF(NOT (OLD.dat_erk <=> NEW.dat_erk), CONCAT('"dat_erk":[', IFNULL(JSON_QUOTE(CAST(OLD.dat_erk AS CHAR)), 'null'), ',', IFNULL(JSON_QUOTE(CAST(NEW.dat_erk AS CHAR)), 'null'), ']'), NULL),
            IF(NOT (OLD.dat_hatid <=> NEW.dat_hatid), CONCAT('"dat_hatid":[', IFNULL(JSON_QUOTE(CAST(OLD.dat_hatid AS CHAR)), 'null'), ',', IFNULL(JSON_QUOTE(CAST(NEW.dat_hatid AS CHAR)), 'null'), ']'), NULL),
            IF(NOT (OLD.dat_megorzes <=> NEW.dat_megorzes), CONCAT('"dat_megorzes":[', IFNULL(JSON_QUOTE(CAST(OLD.dat_megorzes AS CHAR)), 'null'), ',', IFNULL(JSON_QUOTE(CAST(NEW.dat_megorzes AS CHAR)), 'null'), ']'), NULL),
            IF(NOT (BINARY OLD.hivszam <=> BINARY NEW.hivszam), CONCAT('"hivszam":[', IFNULL(JSON_QUOTE(OLD.hivszam), 'null'), ',', IFNULL(JSON_QUOTE(NEW.hivszam), 'null'), ']'), NULL),
            IF(NOT (BINARY OLD.torolve <=> BINARY NEW.torolve), CONCAT('"torolve":[', IFNULL(JSON_QUOTE(OLD.torolve), 'null'), ',', IFNULL(JSON_QUOTE(NEW.torolve), 'null'), ']'), NULL),
            IF(NOT (OLD.dat_figy <=> NEW.dat_figy), CONCAT('"dat_figy":[', IFNULL(JSON_QUOTE(CAST(OLD.dat_figy AS CHAR)), 'null'), ',', IFNULL(JSON_QUOTE(CAST(NEW.dat_figy AS CHAR)), 'null'), ']'), NULL),
            IF(NOT (BINARY OLD.figy_szoveg <=> BINARY NEW.figy_szoveg), CONCAT('"figy_szoveg":[', IFNULL(JSON_QUOTE(OLD.figy_szoveg), 'null'), ',', IFNULL(JSON_QUOTE(NEW.figy_szoveg), 'null'), ']'), NULL),
            IF(NOT (OLD.projekt <=> NEW.projekt), CONCAT('"projekt":[', IFNULL(CAST(OLD.projekt AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ',', IFNULL(CAST(NEW.projekt AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'), NULL),
            IF(NOT (OLD.munkaszam <=> NEW.munkaszam), CONCAT('"munkaszam":[', IFNULL(CAST(OLD.munkaszam AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ',', IFNULL(CAST(NEW.munkaszam AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'), NULL),
            IF(NOT (OLD.irany <=> NEW.irany), CONCAT('"irany":[', IFNULL(CAST(OLD.irany AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ',', IFNULL(CAST(NEW.irany AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'), NULL),
            IF(NOT (OLD.tipus <=> NEW.tipus), CONCAT('"tipus":[', IFNULL(CAST(OLD.tipus AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ',', IFNULL(CAST(NEW.tipus AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'), NULL),
            IF(NOT (BINARY OLD.filenev <=> BINARY NEW.filenev), CONCAT('"filenev":[', IFNULL(JSON_QUOTE(OLD.filenev), 'null'), ',', IFNULL(JSON_QUOTE(NEW.filenev), 'null'), ']'), NULL),
            IF(NOT (OLD.csoport <=> NEW.csoport), CONCAT('"csoport":[', IFNULL(CAST(OLD.csoport AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ',', IFNULL(CAST(NEW.csoport AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'), NULL),
            IF(NOT (OLD.felhkod <=> NEW.felhkod), CONCAT('"felhkod":[', IFNULL(CAST(OLD.felhkod AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ',', IFNULL(CAST(NEW.felhkod AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'), NULL),
            IF(NOT (BINARY OLD.kolcsonadva <=> BINARY NEW.kolcsonadva), CONCAT('"kolcsonadva":[', IFNULL(JSON_QUOTE(OLD.kolcsonadva), 'null'), ',', IFNULL(JSON_QUOTE(NEW.kolcsonadva), 'null'), ']'), NULL),
            IF(NOT (OLD.kolcsonadva_dat <=> NEW.kolcsonadva_dat), CONCAT('"kolcsonadva_dat":[', IFNULL(JSON_QUOTE(CAST(OLD.kolcsonadva_dat AS CHAR)), 'null'), ',', IFNULL(JSON_QUOTE(CAST(NEW.kolcsonadva_dat AS CHAR)), 'null'), ']'), NULL),
            IF(NOT (BINARY OLD.kolcsonadva_kinek <=> BINARY NEW.kolcsonadva_kinek), CONCAT('"kolcsonadva_kinek":[', IFNULL(JSON_QUOTE(OLD.kolcsonadva_kinek), 'null'), ',', IFNULL(JSON_QUOTE(NEW.kolcsonadva_kinek), 'null'), ']'), NULL),
            IF(NOT (OLD.statusz <=> NEW.statusz), CONCAT('"statusz":[', IFNULL(CAST(OLD.statusz AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ',', IFNULL(CAST(NEW.statusz AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'), NULL),
            IF(NOT (BINARY OLD.kulcsszavak <=> BINARY NEW.kulcsszavak), CONCAT('"kulcsszavak":[', IFNULL(JSON_QUOTE(OLD.kulcsszavak), 'null'), ',', IFNULL(JSON_QUOTE(NEW.kulcsszavak), 'null'), ']'), NULL),
            IF(NOT (BINARY OLD.megjegyzes <=> BINARY NEW.megjegyzes), CONCAT('"megjegyzes":[', IFNULL(JSON_QUOTE(OLD.megjegyzes), 'null'), ',', IFNULL(JSON_QUOTE(NEW.megjegyzes), 'null'), ']'), NULL),
            IF(NOT (BINARY OLD.origfilenev <=> BINARY NEW.origfilenev), CONCAT('"origfilenev":[', IFNULL(JSON_QUOTE(OLD.origfilenev), 'null'), ',', IFNULL(JSON_QUOTE(NEW.origfilenev), 'null'), ']'), NULL),
            IF(NOT (BINARY OLD.filenev2 <=> BINARY NEW.filenev2), CONCAT('"filenev2":[', IFNULL(JSON_QUOTE(OLD.filenev2), 'null'), ',', IFNULL(JSON_QUOTE(NEW.filenev2), 'null'), ']'), NULL),
            IF(NOT (BINARY OLD.origfilenev2 <=> BINARY NEW.origfilenev2), CONCAT('"origfilenev2":[', IFNULL(JSON_QUOTE(OLD.origfilenev2), 'null'), ',', IFNULL(JSON_QUOTE(NEW.origfilenev2), 'null'), ']'), NULL),
            IF(NOT (BINARY OLD.filenev3 <=> BINARY NEW.filenev3), CONCAT('"filenev3":[', IFNULL(JSON_QUOTE(OLD.filenev3), 'null'), ',', IFNULL(JSON_QUOTE(NEW.filenev3), 'null'), ']'), NULL),
            IF(NOT (BINARY OLD.origfilenev3 <=> BINARY NEW.origfilenev3), CONCAT('"origfilenev3":[', IFNULL(JSON_QUOTE(OLD.origfilenev3), 'null'), ',', IFNULL(JSON_QUOTE(NEW.origfilenev3), 'null'), ']'), NULL),
            IF(NOT (OLD.eredeti <=> NEW.eredeti), CONCAT('"eredeti":[', IFNULL(CAST(OLD.eredeti AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ',', IFNULL(CAST(NEW.eredeti AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'), NULL),
            IF(NOT (OLD.egyebcsop <=> NEW.egyebcsop), CONCAT('"egyebcsop":[', IFNULL(CAST(OLD.egyebcsop AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ',', IFNULL(CAST(NEW.egyebcsop AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'), NULL));
        IF v_valtozas <> '' THEN
            BEGIN
                DECLARE n_sorszam BIGINT;
                DECLARE n_elozo CHAR(64) CHARACTER SET latin2;
                DECLARE n_ido DATETIME(6);
                DECLARE n_fiok VARCHAR(141) CHARACTER SET latin2 DEFAULT LEFT(USER(), 141);
                DECLARE n_felhkod INT;
                DECLARE n_valtozas MEDIUMTEXT CHARACTER SET latin2;
                DECLARE n_hash CHAR(64) CHARACTER SET latin2;
                SELECT darab + 1, hash INTO n_sorszam, n_elozo FROM iktato_nyom_fej WHERE azon = 1 FOR UPDATE;
                IF n_sorszam IS NULL THEN
                    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Hiányzik a változásnyom feje (iktato_nyom_fej).';
                END IF;
                -- The server's clock in UTC, taken after the head's lock so times follow the chain:
                -- SET timestamp moves NOW() and SET time_zone moves SYSDATE(), neither moves the epoch.
                SET n_ido = TIMESTAMPADD(MICROSECOND, ROUND(UNIX_TIMESTAMP(SYSDATE(6)) * 1000000), TIMESTAMP'1970-01-01 00:00:00');
                -- A personal account names its user; only a shared account leaves it to the session.
                SET n_felhkod = (SELECT felhkod FROM felhasznalo
                                 WHERE fiok = CONVERT(SUBSTRING_INDEX(USER(), '@', 1) USING latin2) COLLATE latin2_hungarian_ci
                                   AND BINARY fiok = BINARY CONVERT(SUBSTRING_INDEX(USER(), '@', 1) USING latin2));
                IF n_felhkod IS NULL THEN
                    -- Anything but a plain number counts as no user: a stray value must not stop the change.
                    SET n_felhkod = CASE WHEN CAST(@korvena_felhkod AS CHAR) REGEXP '^-?[0-9]{1,9}$'
                                         THEN CAST(@korvena_felhkod AS SIGNED) END;
                END IF;
                SET n_valtozas = CONCAT('{', v_valtozas, '}');
                SET n_hash = SHA2(CONVERT(CONCAT_WS('|', n_elozo, n_sorszam, 'iktato', 'U', NEW.iktato, NEW.iktato,
                                                    DATE_FORMAT(n_ido, '%Y-%m-%d %H:%i:%s.%f'), CHAR_LENGTH(n_fiok), n_fiok,
                                                    IFNULL(n_felhkod, 'NULL'), n_valtozas) USING utf8mb4), 256);
                INSERT INTO iktato_nyom (sorszam, tabla, muvelet, iktato, kulcs, ido, fiok, felhkod, valtozas, elozo, hash)
                    VALUES (n_sorszam, 'iktato', 'U', NEW.iktato, NEW.iktato, n_ido, n_fiok, n_felhkod, n_valtozas, n_elozo, n_hash);
                UPDATE iktato_nyom_fej SET darab = n_sorszam, hash = n_hash WHERE azon = 1;
            END;
        END IF;
    END IF;
END $$

DROP TRIGGER IF EXISTS tr_iktato_file_nyom_i $$
CREATE TRIGGER tr_iktato_file_nyom_i AFTER INSERT ON iktato_file FOR EACH ROW
BEGIN
    DECLARE n_sorszam BIGINT;
    DECLARE n_elozo CHAR(64) CHARACTER SET latin2;
    DECLARE n_ido DATETIME(6);
    DECLARE n_fiok VARCHAR(141) CHARACTER SET latin2 DEFAULT LEFT(USER(), 141);
    DECLARE n_felhkod INT;
    DECLARE n_valtozas MEDIUMTEXT CHARACTER SET latin2;
    DECLARE n_hash CHAR(64) CHARACTER SET latin2;
    SELECT darab + 1, hash INTO n_sorszam, n_elozo FROM iktato_nyom_fej WHERE azon = 1 FOR UPDATE;
    IF n_sorszam IS NULL THEN
        SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Hiányzik a változásnyom feje (iktato_nyom_fej).';
    END IF;
    -- The server's clock in UTC, taken after the head's lock so times follow the chain:
    -- SET timestamp moves NOW() and SET time_zone moves SYSDATE(), neither moves the epoch.
    SET n_ido = TIMESTAMPADD(MICROSECOND, ROUND(UNIX_TIMESTAMP(SYSDATE(6)) * 1000000), TIMESTAMP'1970-01-01 00:00:00');
    -- A personal account names its user; only a shared account leaves it to the session.
    SET n_felhkod = (SELECT felhkod FROM felhasznalo
                     WHERE fiok = CONVERT(SUBSTRING_INDEX(USER(), '@', 1) USING latin2) COLLATE latin2_hungarian_ci
                       AND BINARY fiok = BINARY CONVERT(SUBSTRING_INDEX(USER(), '@', 1) USING latin2));
    IF n_felhkod IS NULL THEN
        -- Anything but a plain number counts as no user: a stray value must not stop the change.
        SET n_felhkod = CASE WHEN CAST(@korvena_felhkod AS CHAR) REGEXP '^-?[0-9]{1,9}$'
                             THEN CAST(@korvena_felhkod AS SIGNED) END;
    END IF;
    SET n_valtozas = CONCAT('{', CONCAT_WS(',',
                CONCAT('"iktato_file":[', 'null', ',', IFNULL(CAST(NEW.iktato_file AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'),
                CONCAT('"iktato":[', 'null', ',', IFNULL(CAST(NEW.iktato AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'),
                CONCAT('"filenev":[', 'null', ',', IFNULL(JSON_QUOTE(NEW.filenev), 'null'), ']'),
                CONCAT('"origfilenev":[', 'null', ',', IFNULL(JSON_QUOTE(NEW.origfilenev), 'null'), ']'),
                CONCAT('"felhkod":[', 'null', ',', IFNULL(CAST(NEW.felhkod AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'),
                CONCAT('"rogzitve":[', 'null', ',', IFNULL(JSON_QUOTE(CAST(NEW.rogzitve AS CHAR)), 'null'), ']'),
                CONCAT('"sha256":[', 'null', ',', IFNULL(JSON_QUOTE(NEW.sha256), 'null'), ']')), '}');
    SET n_hash = SHA2(CONVERT(CONCAT_WS('|', n_elozo, n_sorszam, 'iktato_file', 'I', NEW.iktato, NEW.iktato_file,
                                        DATE_FORMAT(n_ido, '%Y-%m-%d %H:%i:%s.%f'), CHAR_LENGTH(n_fiok), n_fiok,
                                        IFNULL(n_felhkod, 'NULL'), n_valtozas) USING utf8mb4), 256);
    INSERT INTO iktato_nyom (sorszam, tabla, muvelet, iktato, kulcs, ido, fiok, felhkod, valtozas, elozo, hash)
        VALUES (n_sorszam, 'iktato_file', 'I', NEW.iktato, NEW.iktato_file, n_ido, n_fiok, n_felhkod, n_valtozas, n_elozo, n_hash);
    UPDATE iktato_nyom_fej SET darab = n_sorszam, hash = n_hash WHERE azon = 1;
END $$

DROP TRIGGER IF EXISTS tr_iktato_file_nyom_d $$
CREATE TRIGGER tr_iktato_file_nyom_d AFTER DELETE ON iktato_file FOR EACH ROW
BEGIN
    DECLARE n_sorszam BIGINT;
    DECLARE n_elozo CHAR(64) CHARACTER SET latin2;
    DECLARE n_ido DATETIME(6);
    DECLARE n_fiok VARCHAR(141) CHARACTER SET latin2 DEFAULT LEFT(USER(), 141);
    DECLARE n_felhkod INT;
    DECLARE n_valtozas MEDIUMTEXT CHARACTER SET latin2;
    DECLARE n_hash CHAR(64) CHARACTER SET latin2;
    SELECT darab + 1, hash INTO n_sorszam, n_elozo FROM iktato_nyom_fej WHERE azon = 1 FOR UPDATE;
    IF n_sorszam IS NULL THEN
        SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Hiányzik a változásnyom feje (iktato_nyom_fej).';
    END IF;
    -- The server's clock in UTC, taken after the head's lock so times follow the chain:
    -- SET timestamp moves NOW() and SET time_zone moves SYSDATE(), neither moves the epoch.
    SET n_ido = TIMESTAMPADD(MICROSECOND, ROUND(UNIX_TIMESTAMP(SYSDATE(6)) * 1000000), TIMESTAMP'1970-01-01 00:00:00');
    -- A personal account names its user; only a shared account leaves it to the session.
    SET n_felhkod = (SELECT felhkod FROM felhasznalo
                     WHERE fiok = CONVERT(SUBSTRING_INDEX(USER(), '@', 1) USING latin2) COLLATE latin2_hungarian_ci
                       AND BINARY fiok = BINARY CONVERT(SUBSTRING_INDEX(USER(), '@', 1) USING latin2));
    IF n_felhkod IS NULL THEN
        -- Anything but a plain number counts as no user: a stray value must not stop the change.
        SET n_felhkod = CASE WHEN CAST(@korvena_felhkod AS CHAR) REGEXP '^-?[0-9]{1,9}$'
                             THEN CAST(@korvena_felhkod AS SIGNED) END;
    END IF;
    SET n_valtozas = CONCAT('{', CONCAT_WS(',',
                CONCAT('"iktato_file":[', IFNULL(CAST(OLD.iktato_file AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ',', 'null', ']'),
                CONCAT('"iktato":[', IFNULL(CAST(OLD.iktato AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ',', 'null', ']'),
                CONCAT('"filenev":[', IFNULL(JSON_QUOTE(OLD.filenev), 'null'), ',', 'null', ']'),
                CONCAT('"origfilenev":[', IFNULL(JSON_QUOTE(OLD.origfilenev), 'null'), ',', 'null', ']'),
                CONCAT('"felhkod":[', IFNULL(CAST(OLD.felhkod AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ',', 'null', ']'),
                CONCAT('"rogzitve":[', IFNULL(JSON_QUOTE(CAST(OLD.rogzitve AS CHAR)), 'null'), ',', 'null', ']'),
                CONCAT('"sha256":[', IFNULL(JSON_QUOTE(OLD.sha256), 'null'), ',', 'null', ']')), '}');
    SET n_hash = SHA2(CONVERT(CONCAT_WS('|', n_elozo, n_sorszam, 'iktato_file', 'D', OLD.iktato, OLD.iktato_file,
                                        DATE_FORMAT(n_ido, '%Y-%m-%d %H:%i:%s.%f'), CHAR_LENGTH(n_fiok), n_fiok,
                                        IFNULL(n_felhkod, 'NULL'), n_valtozas) USING utf8mb4), 256);
    INSERT INTO iktato_nyom (sorszam, tabla, muvelet, iktato, kulcs, ido, fiok, felhkod, valtozas, elozo, hash)
        VALUES (n_sorszam, 'iktato_file', 'D', OLD.iktato, OLD.iktato_file, n_ido, n_fiok, n_felhkod, n_valtozas, n_elozo, n_hash);
    UPDATE iktato_nyom_fej SET darab = n_sorszam, hash = n_hash WHERE azon = 1;
END $$

DROP TRIGGER IF EXISTS tr_iktato_file_nyom_u $$
CREATE TRIGGER tr_iktato_file_nyom_u AFTER UPDATE ON iktato_file FOR EACH ROW
BEGIN
    DECLARE v_valtozas MEDIUMTEXT CHARACTER SET latin2;
    -- A new key starts another row's history: the old one ends, the new one begins.
    IF NOT (OLD.iktato_file <=> NEW.iktato_file) THEN
        BEGIN
            DECLARE n_sorszam BIGINT;
            DECLARE n_elozo CHAR(64) CHARACTER SET latin2;
            DECLARE n_ido DATETIME(6);
            DECLARE n_fiok VARCHAR(141) CHARACTER SET latin2 DEFAULT LEFT(USER(), 141);
            DECLARE n_felhkod INT;
            DECLARE n_valtozas MEDIUMTEXT CHARACTER SET latin2;
            DECLARE n_hash CHAR(64) CHARACTER SET latin2;
            SELECT darab + 1, hash INTO n_sorszam, n_elozo FROM iktato_nyom_fej WHERE azon = 1 FOR UPDATE;
            IF n_sorszam IS NULL THEN
                SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Hiányzik a változásnyom feje (iktato_nyom_fej).';
            END IF;
            -- The server's clock in UTC, taken after the head's lock so times follow the chain:
            -- SET timestamp moves NOW() and SET time_zone moves SYSDATE(), neither moves the epoch.
            SET n_ido = TIMESTAMPADD(MICROSECOND, ROUND(UNIX_TIMESTAMP(SYSDATE(6)) * 1000000), TIMESTAMP'1970-01-01 00:00:00');
            -- A personal account names its user; only a shared account leaves it to the session.
            SET n_felhkod = (SELECT felhkod FROM felhasznalo
                             WHERE fiok = CONVERT(SUBSTRING_INDEX(USER(), '@', 1) USING latin2) COLLATE latin2_hungarian_ci
                               AND BINARY fiok = BINARY CONVERT(SUBSTRING_INDEX(USER(), '@', 1) USING latin2));
            IF n_felhkod IS NULL THEN
                -- Anything but a plain number counts as no user: a stray value must not stop the change.
                SET n_felhkod = CASE WHEN CAST(@korvena_felhkod AS CHAR) REGEXP '^-?[0-9]{1,9}$'
                                     THEN CAST(@korvena_felhkod AS SIGNED) END;
            END IF;
            SET n_valtozas = CONCAT('{', CONCAT_WS(',',
                                CONCAT('"iktato_file":[', IFNULL(CAST(OLD.iktato_file AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ',', 'null', ']'),
                                CONCAT('"iktato":[', IFNULL(CAST(OLD.iktato AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ',', 'null', ']'),
                                CONCAT('"filenev":[', IFNULL(JSON_QUOTE(OLD.filenev), 'null'), ',', 'null', ']'),
                                CONCAT('"origfilenev":[', IFNULL(JSON_QUOTE(OLD.origfilenev), 'null'), ',', 'null', ']'),
                                CONCAT('"felhkod":[', IFNULL(CAST(OLD.felhkod AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ',', 'null', ']'),
                                CONCAT('"rogzitve":[', IFNULL(JSON_QUOTE(CAST(OLD.rogzitve AS CHAR)), 'null'), ',', 'null', ']'),
                                CONCAT('"sha256":[', IFNULL(JSON_QUOTE(OLD.sha256), 'null'), ',', 'null', ']')), '}');
            SET n_hash = SHA2(CONVERT(CONCAT_WS('|', n_elozo, n_sorszam, 'iktato_file', 'D', OLD.iktato, OLD.iktato_file,
                                                DATE_FORMAT(n_ido, '%Y-%m-%d %H:%i:%s.%f'), CHAR_LENGTH(n_fiok), n_fiok,
                                                IFNULL(n_felhkod, 'NULL'), n_valtozas) USING utf8mb4), 256);
            INSERT INTO iktato_nyom (sorszam, tabla, muvelet, iktato, kulcs, ido, fiok, felhkod, valtozas, elozo, hash)
                VALUES (n_sorszam, 'iktato_file', 'D', OLD.iktato, OLD.iktato_file, n_ido, n_fiok, n_felhkod, n_valtozas, n_elozo, n_hash);
            UPDATE iktato_nyom_fej SET darab = n_sorszam, hash = n_hash WHERE azon = 1;
        END;
        BEGIN
            DECLARE n_sorszam BIGINT;
            DECLARE n_elozo CHAR(64) CHARACTER SET latin2;
            DECLARE n_ido DATETIME(6);
            DECLARE n_fiok VARCHAR(141) CHARACTER SET latin2 DEFAULT LEFT(USER(), 141);
            DECLARE n_felhkod INT;
            DECLARE n_valtozas MEDIUMTEXT CHARACTER SET latin2;
            DECLARE n_hash CHAR(64) CHARACTER SET latin2;
            SELECT darab + 1, hash INTO n_sorszam, n_elozo FROM iktato_nyom_fej WHERE azon = 1 FOR UPDATE;
            IF n_sorszam IS NULL THEN
                SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Hiányzik a változásnyom feje (iktato_nyom_fej).';
            END IF;
            -- The server's clock in UTC, taken after the head's lock so times follow the chain:
            -- SET timestamp moves NOW() and SET time_zone moves SYSDATE(), neither moves the epoch.
            SET n_ido = TIMESTAMPADD(MICROSECOND, ROUND(UNIX_TIMESTAMP(SYSDATE(6)) * 1000000), TIMESTAMP'1970-01-01 00:00:00');
            -- A personal account names its user; only a shared account leaves it to the session.
            SET n_felhkod = (SELECT felhkod FROM felhasznalo
                             WHERE fiok = CONVERT(SUBSTRING_INDEX(USER(), '@', 1) USING latin2) COLLATE latin2_hungarian_ci
                               AND BINARY fiok = BINARY CONVERT(SUBSTRING_INDEX(USER(), '@', 1) USING latin2));
            IF n_felhkod IS NULL THEN
                -- Anything but a plain number counts as no user: a stray value must not stop the change.
                SET n_felhkod = CASE WHEN CAST(@korvena_felhkod AS CHAR) REGEXP '^-?[0-9]{1,9}$'
                                     THEN CAST(@korvena_felhkod AS SIGNED) END;
            END IF;
            SET n_valtozas = CONCAT('{', CONCAT_WS(',',
                                CONCAT('"iktato_file":[', 'null', ',', IFNULL(CAST(NEW.iktato_file AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'),
                                CONCAT('"iktato":[', 'null', ',', IFNULL(CAST(NEW.iktato AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'),
                                CONCAT('"filenev":[', 'null', ',', IFNULL(JSON_QUOTE(NEW.filenev), 'null'), ']'),
                                CONCAT('"origfilenev":[', 'null', ',', IFNULL(JSON_QUOTE(NEW.origfilenev), 'null'), ']'),
                                CONCAT('"felhkod":[', 'null', ',', IFNULL(CAST(NEW.felhkod AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'),
                                CONCAT('"rogzitve":[', 'null', ',', IFNULL(JSON_QUOTE(CAST(NEW.rogzitve AS CHAR)), 'null'), ']'),
                                CONCAT('"sha256":[', 'null', ',', IFNULL(JSON_QUOTE(NEW.sha256), 'null'), ']')), '}');
            SET n_hash = SHA2(CONVERT(CONCAT_WS('|', n_elozo, n_sorszam, 'iktato_file', 'I', NEW.iktato, NEW.iktato_file,
                                                DATE_FORMAT(n_ido, '%Y-%m-%d %H:%i:%s.%f'), CHAR_LENGTH(n_fiok), n_fiok,
                                                IFNULL(n_felhkod, 'NULL'), n_valtozas) USING utf8mb4), 256);
            INSERT INTO iktato_nyom (sorszam, tabla, muvelet, iktato, kulcs, ido, fiok, felhkod, valtozas, elozo, hash)
                VALUES (n_sorszam, 'iktato_file', 'I', NEW.iktato, NEW.iktato_file, n_ido, n_fiok, n_felhkod, n_valtozas, n_elozo, n_hash);
            UPDATE iktato_nyom_fej SET darab = n_sorszam, hash = n_hash WHERE azon = 1;
        END;
    ELSEIF NOT ((OLD.iktato, BINARY OLD.filenev, BINARY OLD.origfilenev, OLD.felhkod, OLD.rogzitve, BINARY OLD.sha256)
            <=> (NEW.iktato, BINARY NEW.filenev, BINARY NEW.origfilenev, NEW.felhkod, NEW.rogzitve, BINARY NEW.sha256)) THEN
        SET v_valtozas = CONCAT_WS(',',
            IF(NOT (OLD.iktato <=> NEW.iktato), CONCAT('"iktato":[', IFNULL(CAST(OLD.iktato AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ',', IFNULL(CAST(NEW.iktato AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'), NULL),
            IF(NOT (BINARY OLD.filenev <=> BINARY NEW.filenev), CONCAT('"filenev":[', IFNULL(JSON_QUOTE(OLD.filenev), 'null'), ',', IFNULL(JSON_QUOTE(NEW.filenev), 'null'), ']'), NULL),
            IF(NOT (BINARY OLD.origfilenev <=> BINARY NEW.origfilenev), CONCAT('"origfilenev":[', IFNULL(JSON_QUOTE(OLD.origfilenev), 'null'), ',', IFNULL(JSON_QUOTE(NEW.origfilenev), 'null'), ']'), NULL),
            IF(NOT (OLD.felhkod <=> NEW.felhkod), CONCAT('"felhkod":[', IFNULL(CAST(OLD.felhkod AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ',', IFNULL(CAST(NEW.felhkod AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'), NULL),
            IF(NOT (OLD.rogzitve <=> NEW.rogzitve), CONCAT('"rogzitve":[', IFNULL(JSON_QUOTE(CAST(OLD.rogzitve AS CHAR)), 'null'), ',', IFNULL(JSON_QUOTE(CAST(NEW.rogzitve AS CHAR)), 'null'), ']'), NULL),
            IF(NOT (BINARY OLD.sha256 <=> BINARY NEW.sha256), CONCAT('"sha256":[', IFNULL(JSON_QUOTE(OLD.sha256), 'null'), ',', IFNULL(JSON_QUOTE(NEW.sha256), 'null'), ']'), NULL));
        IF v_valtozas <> '' THEN
            BEGIN
                DECLARE n_sorszam BIGINT;
                DECLARE n_elozo CHAR(64) CHARACTER SET latin2;
                DECLARE n_ido DATETIME(6);
                DECLARE n_fiok VARCHAR(141) CHARACTER SET latin2 DEFAULT LEFT(USER(), 141);
                DECLARE n_felhkod INT;
                DECLARE n_valtozas MEDIUMTEXT CHARACTER SET latin2;
                DECLARE n_hash CHAR(64) CHARACTER SET latin2;
                SELECT darab + 1, hash INTO n_sorszam, n_elozo FROM iktato_nyom_fej WHERE azon = 1 FOR UPDATE;
                IF n_sorszam IS NULL THEN
                    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Hiányzik a változásnyom feje (iktato_nyom_fej).';
                END IF;
                -- The server's clock in UTC, taken after the head's lock so times follow the chain:
                -- SET timestamp moves NOW() and SET time_zone moves SYSDATE(), neither moves the epoch.
                SET n_ido = TIMESTAMPADD(MICROSECOND, ROUND(UNIX_TIMESTAMP(SYSDATE(6)) * 1000000), TIMESTAMP'1970-01-01 00:00:00');
                -- A personal account names its user; only a shared account leaves it to the session.
                SET n_felhkod = (SELECT felhkod FROM felhasznalo
                                 WHERE fiok = CONVERT(SUBSTRING_INDEX(USER(), '@', 1) USING latin2) COLLATE latin2_hungarian_ci
                                   AND BINARY fiok = BINARY CONVERT(SUBSTRING_INDEX(USER(), '@', 1) USING latin2));
                IF n_felhkod IS NULL THEN
                    -- Anything but a plain number counts as no user: a stray value must not stop the change.
                    SET n_felhkod = CASE WHEN CAST(@korvena_felhkod AS CHAR) REGEXP '^-?[0-9]{1,9}$'
                                         THEN CAST(@korvena_felhkod AS SIGNED) END;
                END IF;
                SET n_valtozas = CONCAT('{', v_valtozas, '}');
                SET n_hash = SHA2(CONVERT(CONCAT_WS('|', n_elozo, n_sorszam, 'iktato_file', 'U', NEW.iktato, NEW.iktato_file,
                                                    DATE_FORMAT(n_ido, '%Y-%m-%d %H:%i:%s.%f'), CHAR_LENGTH(n_fiok), n_fiok,
                                                    IFNULL(n_felhkod, 'NULL'), n_valtozas) USING utf8mb4), 256);
                INSERT INTO iktato_nyom (sorszam, tabla, muvelet, iktato, kulcs, ido, fiok, felhkod, valtozas, elozo, hash)
                    VALUES (n_sorszam, 'iktato_file', 'U', NEW.iktato, NEW.iktato_file, n_ido, n_fiok, n_felhkod, n_valtozas, n_elozo, n_hash);
                UPDATE iktato_nyom_fej SET darab = n_sorszam, hash = n_hash WHERE azon = 1;
            END;
        END IF;
    END IF;
END $$

DROP TRIGGER IF EXISTS tr_masolat_nyom_i $$
CREATE TRIGGER tr_masolat_nyom_i AFTER INSERT ON masolat FOR EACH ROW
BEGIN
    DECLARE n_sorszam BIGINT;
    DECLARE n_elozo CHAR(64) CHARACTER SET latin2;
    DECLARE n_ido DATETIME(6);
    DECLARE n_fiok VARCHAR(141) CHARACTER SET latin2 DEFAULT LEFT(USER(), 141);
    DECLARE n_felhkod INT;
    DECLARE n_valtozas MEDIUMTEXT CHARACTER SET latin2;
    DECLARE n_hash CHAR(64) CHARACTER SET latin2;
    SELECT darab + 1, hash INTO n_sorszam, n_elozo FROM iktato_nyom_fej WHERE azon = 1 FOR UPDATE;
    IF n_sorszam IS NULL THEN
        SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Hiányzik a változásnyom feje (iktato_nyom_fej).';
    END IF;
    -- The server's clock in UTC, taken after the head's lock so times follow the chain:
    -- SET timestamp moves NOW() and SET time_zone moves SYSDATE(), neither moves the epoch.
    SET n_ido = TIMESTAMPADD(MICROSECOND, ROUND(UNIX_TIMESTAMP(SYSDATE(6)) * 1000000), TIMESTAMP'1970-01-01 00:00:00');
    -- A personal account names its user; only a shared account leaves it to the session.
    SET n_felhkod = (SELECT felhkod FROM felhasznalo
                     WHERE fiok = CONVERT(SUBSTRING_INDEX(USER(), '@', 1) USING latin2) COLLATE latin2_hungarian_ci
                       AND BINARY fiok = BINARY CONVERT(SUBSTRING_INDEX(USER(), '@', 1) USING latin2));
    IF n_felhkod IS NULL THEN
        -- Anything but a plain number counts as no user: a stray value must not stop the change.
        SET n_felhkod = CASE WHEN CAST(@korvena_felhkod AS CHAR) REGEXP '^-?[0-9]{1,9}$'
                             THEN CAST(@korvena_felhkod AS SIGNED) END;
    END IF;
    SET n_valtozas = CONCAT('{', CONCAT_WS(',',
                CONCAT('"iktato":[', 'null', ',', IFNULL(CAST(NEW.iktato AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'),
                CONCAT('"ugyfel":[', 'null', ',', IFNULL(CAST(NEW.ugyfel AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'),
                CONCAT('"rogzitve":[', 'null', ',', IFNULL(JSON_QUOTE(CAST(NEW.rogzitve AS CHAR)), 'null'), ']')), '}');
    SET n_hash = SHA2(CONVERT(CONCAT_WS('|', n_elozo, n_sorszam, 'masolat', 'I', NEW.iktato, NEW.ugyfel,
                                        DATE_FORMAT(n_ido, '%Y-%m-%d %H:%i:%s.%f'), CHAR_LENGTH(n_fiok), n_fiok,
                                        IFNULL(n_felhkod, 'NULL'), n_valtozas) USING utf8mb4), 256);
    INSERT INTO iktato_nyom (sorszam, tabla, muvelet, iktato, kulcs, ido, fiok, felhkod, valtozas, elozo, hash)
        VALUES (n_sorszam, 'masolat', 'I', NEW.iktato, NEW.ugyfel, n_ido, n_fiok, n_felhkod, n_valtozas, n_elozo, n_hash);
    UPDATE iktato_nyom_fej SET darab = n_sorszam, hash = n_hash WHERE azon = 1;
END $$

DROP TRIGGER IF EXISTS tr_masolat_nyom_d $$
CREATE TRIGGER tr_masolat_nyom_d AFTER DELETE ON masolat FOR EACH ROW
BEGIN
    DECLARE n_sorszam BIGINT;
    DECLARE n_elozo CHAR(64) CHARACTER SET latin2;
    DECLARE n_ido DATETIME(6);
    DECLARE n_fiok VARCHAR(141) CHARACTER SET latin2 DEFAULT LEFT(USER(), 141);
    DECLARE n_felhkod INT;
    DECLARE n_valtozas MEDIUMTEXT CHARACTER SET latin2;
    DECLARE n_hash CHAR(64) CHARACTER SET latin2;
    SELECT darab + 1, hash INTO n_sorszam, n_elozo FROM iktato_nyom_fej WHERE azon = 1 FOR UPDATE;
    IF n_sorszam IS NULL THEN
        SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Hiányzik a változásnyom feje (iktato_nyom_fej).';
    END IF;
    -- The server's clock in UTC, taken after the head's lock so times follow the chain:
    -- SET timestamp moves NOW() and SET time_zone moves SYSDATE(), neither moves the epoch.
    SET n_ido = TIMESTAMPADD(MICROSECOND, ROUND(UNIX_TIMESTAMP(SYSDATE(6)) * 1000000), TIMESTAMP'1970-01-01 00:00:00');
    -- A personal account names its user; only a shared account leaves it to the session.
    SET n_felhkod = (SELECT felhkod FROM felhasznalo
                     WHERE fiok = CONVERT(SUBSTRING_INDEX(USER(), '@', 1) USING latin2) COLLATE latin2_hungarian_ci
                       AND BINARY fiok = BINARY CONVERT(SUBSTRING_INDEX(USER(), '@', 1) USING latin2));
    IF n_felhkod IS NULL THEN
        -- Anything but a plain number counts as no user: a stray value must not stop the change.
        SET n_felhkod = CASE WHEN CAST(@korvena_felhkod AS CHAR) REGEXP '^-?[0-9]{1,9}$'
                             THEN CAST(@korvena_felhkod AS SIGNED) END;
    END IF;
    SET n_valtozas = CONCAT('{', CONCAT_WS(',',
                CONCAT('"iktato":[', IFNULL(CAST(OLD.iktato AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ',', 'null', ']'),
                CONCAT('"ugyfel":[', IFNULL(CAST(OLD.ugyfel AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ',', 'null', ']'),
                CONCAT('"rogzitve":[', IFNULL(JSON_QUOTE(CAST(OLD.rogzitve AS CHAR)), 'null'), ',', 'null', ']')), '}');
    SET n_hash = SHA2(CONVERT(CONCAT_WS('|', n_elozo, n_sorszam, 'masolat', 'D', OLD.iktato, OLD.ugyfel,
                                        DATE_FORMAT(n_ido, '%Y-%m-%d %H:%i:%s.%f'), CHAR_LENGTH(n_fiok), n_fiok,
                                        IFNULL(n_felhkod, 'NULL'), n_valtozas) USING utf8mb4), 256);
    INSERT INTO iktato_nyom (sorszam, tabla, muvelet, iktato, kulcs, ido, fiok, felhkod, valtozas, elozo, hash)
        VALUES (n_sorszam, 'masolat', 'D', OLD.iktato, OLD.ugyfel, n_ido, n_fiok, n_felhkod, n_valtozas, n_elozo, n_hash);
    UPDATE iktato_nyom_fej SET darab = n_sorszam, hash = n_hash WHERE azon = 1;
END $$

DROP TRIGGER IF EXISTS tr_masolat_nyom_u $$
CREATE TRIGGER tr_masolat_nyom_u AFTER UPDATE ON masolat FOR EACH ROW
BEGIN
    DECLARE v_valtozas MEDIUMTEXT CHARACTER SET latin2;
    -- A new key starts another row's history: the old one ends, the new one begins.
    IF NOT (OLD.iktato <=> NEW.iktato AND OLD.ugyfel <=> NEW.ugyfel) THEN
        BEGIN
            DECLARE n_sorszam BIGINT;
            DECLARE n_elozo CHAR(64) CHARACTER SET latin2;
            DECLARE n_ido DATETIME(6);
            DECLARE n_fiok VARCHAR(141) CHARACTER SET latin2 DEFAULT LEFT(USER(), 141);
            DECLARE n_felhkod INT;
            DECLARE n_valtozas MEDIUMTEXT CHARACTER SET latin2;
            DECLARE n_hash CHAR(64) CHARACTER SET latin2;
            SELECT darab + 1, hash INTO n_sorszam, n_elozo FROM iktato_nyom_fej WHERE azon = 1 FOR UPDATE;
            IF n_sorszam IS NULL THEN
                SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Hiányzik a változásnyom feje (iktato_nyom_fej).';
            END IF;
            -- The server's clock in UTC, taken after the head's lock so times follow the chain:
            -- SET timestamp moves NOW() and SET time_zone moves SYSDATE(), neither moves the epoch.
            SET n_ido = TIMESTAMPADD(MICROSECOND, ROUND(UNIX_TIMESTAMP(SYSDATE(6)) * 1000000), TIMESTAMP'1970-01-01 00:00:00');
            -- A personal account names its user; only a shared account leaves it to the session.
            SET n_felhkod = (SELECT felhkod FROM felhasznalo
                             WHERE fiok = CONVERT(SUBSTRING_INDEX(USER(), '@', 1) USING latin2) COLLATE latin2_hungarian_ci
                               AND BINARY fiok = BINARY CONVERT(SUBSTRING_INDEX(USER(), '@', 1) USING latin2));
            IF n_felhkod IS NULL THEN
                -- Anything but a plain number counts as no user: a stray value must not stop the change.
                SET n_felhkod = CASE WHEN CAST(@korvena_felhkod AS CHAR) REGEXP '^-?[0-9]{1,9}$'
                                     THEN CAST(@korvena_felhkod AS SIGNED) END;
            END IF;
            SET n_valtozas = CONCAT('{', CONCAT_WS(',',
                                CONCAT('"iktato":[', IFNULL(CAST(OLD.iktato AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ',', 'null', ']'),
                                CONCAT('"ugyfel":[', IFNULL(CAST(OLD.ugyfel AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ',', 'null', ']'),
                                CONCAT('"rogzitve":[', IFNULL(JSON_QUOTE(CAST(OLD.rogzitve AS CHAR)), 'null'), ',', 'null', ']')), '}');
            SET n_hash = SHA2(CONVERT(CONCAT_WS('|', n_elozo, n_sorszam, 'masolat', 'D', OLD.iktato, OLD.ugyfel,
                                                DATE_FORMAT(n_ido, '%Y-%m-%d %H:%i:%s.%f'), CHAR_LENGTH(n_fiok), n_fiok,
                                                IFNULL(n_felhkod, 'NULL'), n_valtozas) USING utf8mb4), 256);
            INSERT INTO iktato_nyom (sorszam, tabla, muvelet, iktato, kulcs, ido, fiok, felhkod, valtozas, elozo, hash)
                VALUES (n_sorszam, 'masolat', 'D', OLD.iktato, OLD.ugyfel, n_ido, n_fiok, n_felhkod, n_valtozas, n_elozo, n_hash);
            UPDATE iktato_nyom_fej SET darab = n_sorszam, hash = n_hash WHERE azon = 1;
        END;
        BEGIN
            DECLARE n_sorszam BIGINT;
            DECLARE n_elozo CHAR(64) CHARACTER SET latin2;
            DECLARE n_ido DATETIME(6);
            DECLARE n_fiok VARCHAR(141) CHARACTER SET latin2 DEFAULT LEFT(USER(), 141);
            DECLARE n_felhkod INT;
            DECLARE n_valtozas MEDIUMTEXT CHARACTER SET latin2;
            DECLARE n_hash CHAR(64) CHARACTER SET latin2;
            SELECT darab + 1, hash INTO n_sorszam, n_elozo FROM iktato_nyom_fej WHERE azon = 1 FOR UPDATE;
            IF n_sorszam IS NULL THEN
                SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Hiányzik a változásnyom feje (iktato_nyom_fej).';
            END IF;
            -- The server's clock in UTC, taken after the head's lock so times follow the chain:
            -- SET timestamp moves NOW() and SET time_zone moves SYSDATE(), neither moves the epoch.
            SET n_ido = TIMESTAMPADD(MICROSECOND, ROUND(UNIX_TIMESTAMP(SYSDATE(6)) * 1000000), TIMESTAMP'1970-01-01 00:00:00');
            -- A personal account names its user; only a shared account leaves it to the session.
            SET n_felhkod = (SELECT felhkod FROM felhasznalo
                             WHERE fiok = CONVERT(SUBSTRING_INDEX(USER(), '@', 1) USING latin2) COLLATE latin2_hungarian_ci
                               AND BINARY fiok = BINARY CONVERT(SUBSTRING_INDEX(USER(), '@', 1) USING latin2));
            IF n_felhkod IS NULL THEN
                -- Anything but a plain number counts as no user: a stray value must not stop the change.
                SET n_felhkod = CASE WHEN CAST(@korvena_felhkod AS CHAR) REGEXP '^-?[0-9]{1,9}$'
                                     THEN CAST(@korvena_felhkod AS SIGNED) END;
            END IF;
            SET n_valtozas = CONCAT('{', CONCAT_WS(',',
                                CONCAT('"iktato":[', 'null', ',', IFNULL(CAST(NEW.iktato AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'),
                                CONCAT('"ugyfel":[', 'null', ',', IFNULL(CAST(NEW.ugyfel AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'),
                                CONCAT('"rogzitve":[', 'null', ',', IFNULL(JSON_QUOTE(CAST(NEW.rogzitve AS CHAR)), 'null'), ']')), '}');
            SET n_hash = SHA2(CONVERT(CONCAT_WS('|', n_elozo, n_sorszam, 'masolat', 'I', NEW.iktato, NEW.ugyfel,
                                                DATE_FORMAT(n_ido, '%Y-%m-%d %H:%i:%s.%f'), CHAR_LENGTH(n_fiok), n_fiok,
                                                IFNULL(n_felhkod, 'NULL'), n_valtozas) USING utf8mb4), 256);
            INSERT INTO iktato_nyom (sorszam, tabla, muvelet, iktato, kulcs, ido, fiok, felhkod, valtozas, elozo, hash)
                VALUES (n_sorszam, 'masolat', 'I', NEW.iktato, NEW.ugyfel, n_ido, n_fiok, n_felhkod, n_valtozas, n_elozo, n_hash);
            UPDATE iktato_nyom_fej SET darab = n_sorszam, hash = n_hash WHERE azon = 1;
        END;
    ELSEIF NOT ((OLD.rogzitve)
            <=> (NEW.rogzitve)) THEN
        SET v_valtozas = CONCAT_WS(',',
            IF(NOT (OLD.rogzitve <=> NEW.rogzitve), CONCAT('"rogzitve":[', IFNULL(JSON_QUOTE(CAST(OLD.rogzitve AS CHAR)), 'null'), ',', IFNULL(JSON_QUOTE(CAST(NEW.rogzitve AS CHAR)), 'null'), ']'), NULL));
        IF v_valtozas <> '' THEN
            BEGIN
                DECLARE n_sorszam BIGINT;
                DECLARE n_elozo CHAR(64) CHARACTER SET latin2;
                DECLARE n_ido DATETIME(6);
                DECLARE n_fiok VARCHAR(141) CHARACTER SET latin2 DEFAULT LEFT(USER(), 141);
                DECLARE n_felhkod INT;
                DECLARE n_valtozas MEDIUMTEXT CHARACTER SET latin2;
                DECLARE n_hash CHAR(64) CHARACTER SET latin2;
                SELECT darab + 1, hash INTO n_sorszam, n_elozo FROM iktato_nyom_fej WHERE azon = 1 FOR UPDATE;
                IF n_sorszam IS NULL THEN
                    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Hiányzik a változásnyom feje (iktato_nyom_fej).';
                END IF;
                -- The server's clock in UTC, taken after the head's lock so times follow the chain:
                -- SET timestamp moves NOW() and SET time_zone moves SYSDATE(), neither moves the epoch.
                SET n_ido = TIMESTAMPADD(MICROSECOND, ROUND(UNIX_TIMESTAMP(SYSDATE(6)) * 1000000), TIMESTAMP'1970-01-01 00:00:00');
                -- A personal account names its user; only a shared account leaves it to the session.
                SET n_felhkod = (SELECT felhkod FROM felhasznalo
                                 WHERE fiok = CONVERT(SUBSTRING_INDEX(USER(), '@', 1) USING latin2) COLLATE latin2_hungarian_ci
                                   AND BINARY fiok = BINARY CONVERT(SUBSTRING_INDEX(USER(), '@', 1) USING latin2));
                IF n_felhkod IS NULL THEN
                    -- Anything but a plain number counts as no user: a stray value must not stop the change.
                    SET n_felhkod = CASE WHEN CAST(@korvena_felhkod AS CHAR) REGEXP '^-?[0-9]{1,9}$'
                                         THEN CAST(@korvena_felhkod AS SIGNED) END;
                END IF;
                SET n_valtozas = CONCAT('{', v_valtozas, '}');
                SET n_hash = SHA2(CONVERT(CONCAT_WS('|', n_elozo, n_sorszam, 'masolat', 'U', NEW.iktato, NEW.ugyfel,
                                                    DATE_FORMAT(n_ido, '%Y-%m-%d %H:%i:%s.%f'), CHAR_LENGTH(n_fiok), n_fiok,
                                                    IFNULL(n_felhkod, 'NULL'), n_valtozas) USING utf8mb4), 256);
                INSERT INTO iktato_nyom (sorszam, tabla, muvelet, iktato, kulcs, ido, fiok, felhkod, valtozas, elozo, hash)
                    VALUES (n_sorszam, 'masolat', 'U', NEW.iktato, NEW.ugyfel, n_ido, n_fiok, n_felhkod, n_valtozas, n_elozo, n_hash);
                UPDATE iktato_nyom_fej SET darab = n_sorszam, hash = n_hash WHERE azon = 1;
            END;
        END IF;
    END IF;
END $$

-- Starts the chain on a register that already holds documents: one 'A' row per
-- document, per attachment and per copy recipient with all its values. Refuses a trail
-- that has rows. Only the register's owner runs it; no workstation role may.
DROP PROCEDURE IF EXISTS sp_nyom_kezdet $$
CREATE PROCEDURE sp_nyom_kezdet()
BEGIN
    DECLARE v_kesz INT DEFAULT 0;
    DECLARE v_iktato INT;
    DECLARE v_kulcs INT;
    DECLARE v_valtozas MEDIUMTEXT CHARACTER SET latin2;
    DECLARE c_0 CURSOR FOR SELECT iktato, iktato,
        CONCAT('{', CONCAT_WS(',',
            CONCAT('"iktato":[', 'null', ',', IFNULL(CAST(iktato.iktato AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'),
            CONCAT('"iktato2":[', 'null', ',', IFNULL(CAST(iktato.iktato2 AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'),
            CONCAT('"az1":[', 'null', ',', IFNULL(CAST(iktato.az1 AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'),
            CONCAT('"az2":[', 'null', ',', IFNULL(CAST(iktato.az2 AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'),
            CONCAT('"targy":[', 'null', ',', IFNULL(JSON_QUOTE(iktato.targy), 'null'), ']'),
            CONCAT('"ugyf_kitol":[', 'null', ',', IFNULL(CAST(iktato.ugyf_kitol AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'),
            CONCAT('"ugyf_hova":[', 'null', ',', IFNULL(CAST(iktato.ugyf_hova AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'),
            CONCAT('"ugyf_intezkedesre":[', 'null', ',', IFNULL(CAST(iktato.ugyf_intezkedesre AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'),
            CONCAT('"tarolo":[', 'null', ',', IFNULL(JSON_QUOTE(iktato.tarolo), 'null'), ']'),
            CONCAT('"dat_erk":[', 'null', ',', IFNULL(JSON_QUOTE(CAST(iktato.dat_erk AS CHAR)), 'null'), ']'),
            CONCAT('"dat_hatid":[', 'null', ',', IFNULL(JSON_QUOTE(CAST(iktato.dat_hatid AS CHAR)), 'null'), ']'),
            CONCAT('"dat_megorzes":[', 'null', ',', IFNULL(JSON_QUOTE(CAST(iktato.dat_megorzes AS CHAR)), 'null'), ']'),
            CONCAT('"hivszam":[', 'null', ',', IFNULL(JSON_QUOTE(iktato.hivszam), 'null'), ']'),
            CONCAT('"torolve":[', 'null', ',', IFNULL(JSON_QUOTE(iktato.torolve), 'null'), ']'),
            CONCAT('"dat_figy":[', 'null', ',', IFNULL(JSON_QUOTE(CAST(iktato.dat_figy AS CHAR)), 'null'), ']'),
            CONCAT('"figy_szoveg":[', 'null', ',', IFNULL(JSON_QUOTE(iktato.figy_szoveg), 'null'), ']'),
            CONCAT('"projekt":[', 'null', ',', IFNULL(CAST(iktato.projekt AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'),
            CONCAT('"munkaszam":[', 'null', ',', IFNULL(CAST(iktato.munkaszam AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'),
            CONCAT('"irany":[', 'null', ',', IFNULL(CAST(iktato.irany AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'),
            CONCAT('"tipus":[', 'null', ',', IFNULL(CAST(iktato.tipus AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'),
            CONCAT('"filenev":[', 'null', ',', IFNULL(JSON_QUOTE(iktato.filenev), 'null'), ']'),
            CONCAT('"csoport":[', 'null', ',', IFNULL(CAST(iktato.csoport AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'),
            CONCAT('"felhkod":[', 'null', ',', IFNULL(CAST(iktato.felhkod AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'),
            CONCAT('"kolcsonadva":[', 'null', ',', IFNULL(JSON_QUOTE(iktato.kolcsonadva), 'null'), ']'),
            CONCAT('"kolcsonadva_dat":[', 'null', ',', IFNULL(JSON_QUOTE(CAST(iktato.kolcsonadva_dat AS CHAR)), 'null'), ']'),
            CONCAT('"kolcsonadva_kinek":[', 'null', ',', IFNULL(JSON_QUOTE(iktato.kolcsonadva_kinek), 'null'), ']'),
            CONCAT('"statusz":[', 'null', ',', IFNULL(CAST(iktato.statusz AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'),
            CONCAT('"kulcsszavak":[', 'null', ',', IFNULL(JSON_QUOTE(iktato.kulcsszavak), 'null'), ']'),
            CONCAT('"megjegyzes":[', 'null', ',', IFNULL(JSON_QUOTE(iktato.megjegyzes), 'null'), ']'),
            CONCAT('"origfilenev":[', 'null', ',', IFNULL(JSON_QUOTE(iktato.origfilenev), 'null'), ']'),
            CONCAT('"filenev2":[', 'null', ',', IFNULL(JSON_QUOTE(iktato.filenev2), 'null'), ']'),
            CONCAT('"origfilenev2":[', 'null', ',', IFNULL(JSON_QUOTE(iktato.origfilenev2), 'null'), ']'),
            CONCAT('"filenev3":[', 'null', ',', IFNULL(JSON_QUOTE(iktato.filenev3), 'null'), ']'),
            CONCAT('"origfilenev3":[', 'null', ',', IFNULL(JSON_QUOTE(iktato.origfilenev3), 'null'), ']'),
            CONCAT('"eredeti":[', 'null', ',', IFNULL(CAST(iktato.eredeti AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'),
            CONCAT('"egyebcsop":[', 'null', ',', IFNULL(CAST(iktato.egyebcsop AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']')), '}')
        FROM iktato ORDER BY iktato;
    DECLARE c_1 CURSOR FOR SELECT iktato, iktato_file,
        CONCAT('{', CONCAT_WS(',',
            CONCAT('"iktato_file":[', 'null', ',', IFNULL(CAST(iktato_file.iktato_file AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'),
            CONCAT('"iktato":[', 'null', ',', IFNULL(CAST(iktato_file.iktato AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'),
            CONCAT('"filenev":[', 'null', ',', IFNULL(JSON_QUOTE(iktato_file.filenev), 'null'), ']'),
            CONCAT('"origfilenev":[', 'null', ',', IFNULL(JSON_QUOTE(iktato_file.origfilenev), 'null'), ']'),
            CONCAT('"felhkod":[', 'null', ',', IFNULL(CAST(iktato_file.felhkod AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'),
            CONCAT('"rogzitve":[', 'null', ',', IFNULL(JSON_QUOTE(CAST(iktato_file.rogzitve AS CHAR)), 'null'), ']'),
            CONCAT('"sha256":[', 'null', ',', IFNULL(JSON_QUOTE(iktato_file.sha256), 'null'), ']')), '}')
        FROM iktato_file ORDER BY iktato_file;
    DECLARE c_2 CURSOR FOR SELECT iktato, ugyfel,
        CONCAT('{', CONCAT_WS(',',
            CONCAT('"iktato":[', 'null', ',', IFNULL(CAST(masolat.iktato AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'),
            CONCAT('"ugyfel":[', 'null', ',', IFNULL(CAST(masolat.ugyfel AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null'), ']'),
            CONCAT('"rogzitve":[', 'null', ',', IFNULL(JSON_QUOTE(CAST(masolat.rogzitve AS CHAR)), 'null'), ']')), '}')
        FROM masolat ORDER BY iktato, ugyfel;
    DECLARE CONTINUE HANDLER FOR NOT FOUND SET v_kesz = 1;
    IF (SELECT darab FROM iktato_nyom_fej WHERE azon = 1 FOR UPDATE) <> 0 OR EXISTS (SELECT 1 FROM iktato_nyom) THEN
        SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'A változásnyom nem üres.';
    END IF;
    SET v_kesz = 0;
    OPEN c_0;
    sor_0: LOOP
        FETCH c_0 INTO v_iktato, v_kulcs, v_valtozas;
        IF v_kesz THEN LEAVE sor_0; END IF;
        BEGIN
            DECLARE n_sorszam BIGINT;
            DECLARE n_elozo CHAR(64) CHARACTER SET latin2;
            DECLARE n_ido DATETIME(6);
            DECLARE n_fiok VARCHAR(141) CHARACTER SET latin2 DEFAULT LEFT(USER(), 141);
            DECLARE n_felhkod INT;
            DECLARE n_valtozas MEDIUMTEXT CHARACTER SET latin2;
            DECLARE n_hash CHAR(64) CHARACTER SET latin2;
            SELECT darab + 1, hash INTO n_sorszam, n_elozo FROM iktato_nyom_fej WHERE azon = 1 FOR UPDATE;
            IF n_sorszam IS NULL THEN
                SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Hiányzik a változásnyom feje (iktato_nyom_fej).';
            END IF;
            -- The server's clock in UTC, taken after the head's lock so times follow the chain:
            -- SET timestamp moves NOW() and SET time_zone moves SYSDATE(), neither moves the epoch.
            SET n_ido = TIMESTAMPADD(MICROSECOND, ROUND(UNIX_TIMESTAMP(SYSDATE(6)) * 1000000), TIMESTAMP'1970-01-01 00:00:00');
            -- A personal account names its user; only a shared account leaves it to the session.
            SET n_felhkod = (SELECT felhkod FROM felhasznalo
                             WHERE fiok = CONVERT(SUBSTRING_INDEX(USER(), '@', 1) USING latin2) COLLATE latin2_hungarian_ci
                               AND BINARY fiok = BINARY CONVERT(SUBSTRING_INDEX(USER(), '@', 1) USING latin2));
            IF n_felhkod IS NULL THEN
                -- Anything but a plain number counts as no user: a stray value must not stop the change.
                SET n_felhkod = CASE WHEN CAST(@korvena_felhkod AS CHAR) REGEXP '^-?[0-9]{1,9}$'
                                     THEN CAST(@korvena_felhkod AS SIGNED) END;
            END IF;
            SET n_valtozas = v_valtozas;
            SET n_hash = SHA2(CONVERT(CONCAT_WS('|', n_elozo, n_sorszam, 'iktato', 'A', v_iktato, v_kulcs,
                                                DATE_FORMAT(n_ido, '%Y-%m-%d %H:%i:%s.%f'), CHAR_LENGTH(n_fiok), n_fiok,
                                                IFNULL(n_felhkod, 'NULL'), n_valtozas) USING utf8mb4), 256);
            INSERT INTO iktato_nyom (sorszam, tabla, muvelet, iktato, kulcs, ido, fiok, felhkod, valtozas, elozo, hash)
                VALUES (n_sorszam, 'iktato', 'A', v_iktato, v_kulcs, n_ido, n_fiok, n_felhkod, n_valtozas, n_elozo, n_hash);
            UPDATE iktato_nyom_fej SET darab = n_sorszam, hash = n_hash WHERE azon = 1;
        END;
    END LOOP;
    CLOSE c_0;
    SET v_kesz = 0;
    OPEN c_1;
    sor_1: LOOP
        FETCH c_1 INTO v_iktato, v_kulcs, v_valtozas;
        IF v_kesz THEN LEAVE sor_1; END IF;
        BEGIN
            DECLARE n_sorszam BIGINT;
            DECLARE n_elozo CHAR(64) CHARACTER SET latin2;
            DECLARE n_ido DATETIME(6);
            DECLARE n_fiok VARCHAR(141) CHARACTER SET latin2 DEFAULT LEFT(USER(), 141);
            DECLARE n_felhkod INT;
            DECLARE n_valtozas MEDIUMTEXT CHARACTER SET latin2;
            DECLARE n_hash CHAR(64) CHARACTER SET latin2;
            SELECT darab + 1, hash INTO n_sorszam, n_elozo FROM iktato_nyom_fej WHERE azon = 1 FOR UPDATE;
            IF n_sorszam IS NULL THEN
                SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Hiányzik a változásnyom feje (iktato_nyom_fej).';
            END IF;
            -- The server's clock in UTC, taken after the head's lock so times follow the chain:
            -- SET timestamp moves NOW() and SET time_zone moves SYSDATE(), neither moves the epoch.
            SET n_ido = TIMESTAMPADD(MICROSECOND, ROUND(UNIX_TIMESTAMP(SYSDATE(6)) * 1000000), TIMESTAMP'1970-01-01 00:00:00');
            -- A personal account names its user; only a shared account leaves it to the session.
            SET n_felhkod = (SELECT felhkod FROM felhasznalo
                             WHERE fiok = CONVERT(SUBSTRING_INDEX(USER(), '@', 1) USING latin2) COLLATE latin2_hungarian_ci
                               AND BINARY fiok = BINARY CONVERT(SUBSTRING_INDEX(USER(), '@', 1) USING latin2));
            IF n_felhkod IS NULL THEN
                -- Anything but a plain number counts as no user: a stray value must not stop the change.
                SET n_felhkod = CASE WHEN CAST(@korvena_felhkod AS CHAR) REGEXP '^-?[0-9]{1,9}$'
                                     THEN CAST(@korvena_felhkod AS SIGNED) END;
            END IF;
            SET n_valtozas = v_valtozas;
            SET n_hash = SHA2(CONVERT(CONCAT_WS('|', n_elozo, n_sorszam, 'iktato_file', 'A', v_iktato, v_kulcs,
                                                DATE_FORMAT(n_ido, '%Y-%m-%d %H:%i:%s.%f'), CHAR_LENGTH(n_fiok), n_fiok,
                                                IFNULL(n_felhkod, 'NULL'), n_valtozas) USING utf8mb4), 256);
            INSERT INTO iktato_nyom (sorszam, tabla, muvelet, iktato, kulcs, ido, fiok, felhkod, valtozas, elozo, hash)
                VALUES (n_sorszam, 'iktato_file', 'A', v_iktato, v_kulcs, n_ido, n_fiok, n_felhkod, n_valtozas, n_elozo, n_hash);
            UPDATE iktato_nyom_fej SET darab = n_sorszam, hash = n_hash WHERE azon = 1;
        END;
    END LOOP;
    CLOSE c_1;
    SET v_kesz = 0;
    OPEN c_2;
    sor_2: LOOP
        FETCH c_2 INTO v_iktato, v_kulcs, v_valtozas;
        IF v_kesz THEN LEAVE sor_2; END IF;
        BEGIN
            DECLARE n_sorszam BIGINT;
            DECLARE n_elozo CHAR(64) CHARACTER SET latin2;
            DECLARE n_ido DATETIME(6);
            DECLARE n_fiok VARCHAR(141) CHARACTER SET latin2 DEFAULT LEFT(USER(), 141);
            DECLARE n_felhkod INT;
            DECLARE n_valtozas MEDIUMTEXT CHARACTER SET latin2;
            DECLARE n_hash CHAR(64) CHARACTER SET latin2;
            SELECT darab + 1, hash INTO n_sorszam, n_elozo FROM iktato_nyom_fej WHERE azon = 1 FOR UPDATE;
            IF n_sorszam IS NULL THEN
                SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Hiányzik a változásnyom feje (iktato_nyom_fej).';
            END IF;
            -- The server's clock in UTC, taken after the head's lock so times follow the chain:
            -- SET timestamp moves NOW() and SET time_zone moves SYSDATE(), neither moves the epoch.
            SET n_ido = TIMESTAMPADD(MICROSECOND, ROUND(UNIX_TIMESTAMP(SYSDATE(6)) * 1000000), TIMESTAMP'1970-01-01 00:00:00');
            -- A personal account names its user; only a shared account leaves it to the session.
            SET n_felhkod = (SELECT felhkod FROM felhasznalo
                             WHERE fiok = CONVERT(SUBSTRING_INDEX(USER(), '@', 1) USING latin2) COLLATE latin2_hungarian_ci
                               AND BINARY fiok = BINARY CONVERT(SUBSTRING_INDEX(USER(), '@', 1) USING latin2));
            IF n_felhkod IS NULL THEN
                -- Anything but a plain number counts as no user: a stray value must not stop the change.
                SET n_felhkod = CASE WHEN CAST(@korvena_felhkod AS CHAR) REGEXP '^-?[0-9]{1,9}$'
                                     THEN CAST(@korvena_felhkod AS SIGNED) END;
            END IF;
            SET n_valtozas = v_valtozas;
            SET n_hash = SHA2(CONVERT(CONCAT_WS('|', n_elozo, n_sorszam, 'masolat', 'A', v_iktato, v_kulcs,
                                                DATE_FORMAT(n_ido, '%Y-%m-%d %H:%i:%s.%f'), CHAR_LENGTH(n_fiok), n_fiok,
                                                IFNULL(n_felhkod, 'NULL'), n_valtozas) USING utf8mb4), 256);
            INSERT INTO iktato_nyom (sorszam, tabla, muvelet, iktato, kulcs, ido, fiok, felhkod, valtozas, elozo, hash)
                VALUES (n_sorszam, 'masolat', 'A', v_iktato, v_kulcs, n_ido, n_fiok, n_felhkod, n_valtozas, n_elozo, n_hash);
            UPDATE iktato_nyom_fej SET darab = n_sorszam, hash = n_hash WHERE azon = 1;
        END;
    END LOOP;
    CLOSE c_2;
END $$

DELIMITER ;
